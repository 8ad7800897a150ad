// Placeholder until field entry lands: field mode takes no typing yet.
#include "screens/list_screen.h"
#include "shell/screen_kit.h"

void FieldEntry() {
    LastKey = ReadKeyCode();
    if (ExtendedKey) ListCommand(LastKey);
}
