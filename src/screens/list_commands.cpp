// Placeholder until the list screens land.
#include "screens/list_screen.h"

int CurrentPage = 1;
int LastKey = 0;

void RunAccountScreen() {}
void RunStockScreen() {}
