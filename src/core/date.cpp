#include "core/date.h"

DosDate Today{};
