// Placeholder until the setup screen lands.
#include "settings/setup_screen.h"

void RunSetupScreen() {}
