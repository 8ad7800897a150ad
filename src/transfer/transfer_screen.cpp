// Placeholder until the transfer screen lands.
#include "transfer/transfer_screen.h"

void RunTransferScreen() {}
