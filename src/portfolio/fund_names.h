// The full list of the company's funds, read from "kv53.nms" into a doubly
// linked chain that ends in a node "DUMMY" which is never shown.
#pragma once
#include <cstddef>
#include "portfolio/pstring.h"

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

void LoadFundNames();       // ends the program when the file cannot be opened
void ReleaseFundNames();
size_t FundNamesMemory();   // bytes the list holds (its blocks of nodes)
