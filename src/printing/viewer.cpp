// Placeholder until the fund list viewer lands.
#include "printing/viewer.h"

void ViewFundList() {}
