// SPDX-License-Identifier: MIT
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

enum FundNamesResult { FundNamesLoaded, FundNamesMissing, FundNamesTooLarge };

// Builds the list anew from the file. Missing when the file cannot be opened
// (the list is then left as it was); too large when the file or the list would
// hold more than TextFileLimit bytes (the list is then empty).
FundNamesResult ReadFundNamesFile();
void ReleaseFundNames();
size_t FundNamesMemory();   // bytes the list holds (its blocks of nodes)
