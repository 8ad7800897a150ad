// SPDX-License-Identifier: MIT
// The fund names loader fed any bytes: the list it builds must be one chain
// from the head to the "DUMMY" tail, linked the same way both ways, every
// name within its 46 characters.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "portfolio/fund_names.h"
#include "state/loaders.h"

namespace {

void CheckChain() {
    if (FundNames.Head == nullptr || FundNames.Tail == nullptr) __builtin_trap();
    if (Text(FundNames.Tail->Text) != "DUMMY" || FundNames.Tail->Next != nullptr) __builtin_trap();
    size_t forward = 0;
    FundNameNode* node = FundNames.Head;
    while (node != FundNames.Tail) {
        FundNameNode* next = node->Next;
        if (next == nullptr) __builtin_trap();
        if (next->Prev != node) __builtin_trap();
        if (node->Text.Length > 46) __builtin_trap();
        node = next;
        ++forward;
    }
    size_t backward = 0;
    for (node = FundNames.Tail; node != FundNames.Head; node = node->Prev) {
        if (node == nullptr) __builtin_trap();
        ++backward;
    }
    if (forward != backward) __builtin_trap();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    fuzz::WriteWholeFile(FundNamesFileName, data, size);
    if (fuzz::RunUntilEnd([] { LoadFundNames(); })) CheckChain();
    ReleaseFundNames();
    return 0;
}
