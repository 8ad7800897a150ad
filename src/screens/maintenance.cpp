// Placeholder until item maintenance lands: the keys only beep.
#include "screens/list_screen.h"
#include "shell/screen_kit.h"

void AddItem() { Beep(); }
void DeleteItem() { Beep(); }
void MoveItemUp() { Beep(); }
void MoveItemDown() { Beep(); }
