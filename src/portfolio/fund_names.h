// The full list of the company's funds, read from "kv53.nms" into a doubly
// linked chain that ends in a node "DUMMY" which is never shown.
#pragma once
#include <cstddef>
#include "core/pstring.h"

struct FundNameNode {
    PString<46> Text;
    FundNameNode* Next;
    FundNameNode* Prev;
};

struct FundNameList {
    FundNameNode* Head;
    FundNameNode* Tail;
};

extern FundNameList FundNames;

constexpr char FundNamesFileName[] = "kv53.nms";

// Builds the list anew from the file; false when the file cannot be opened
// (the list is then left as it was).
bool ReadFundNamesFile();
void ReleaseFundNames();
size_t FundNamesMemory();   // bytes the list holds (its blocks of nodes)
