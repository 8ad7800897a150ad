// Placeholder until documentation printing lands.
#include "printing/document.h"

void PrintDocument(std::string_view) {}
