// Placeholder until report printing lands.
#include "printing/report.h"

void PrintReport() {}
