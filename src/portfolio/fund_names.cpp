// SPDX-License-Identifier: MIT
#include "portfolio/fund_names.h"

#include <new>
#include <string>
#include <vector>

#include "platform/data_files.h"
#include "platform/exit_chain.h"
#include "platform/files.h"

// Loads the fund names file into a chain of nodes cut from large blocks, so dropping the list
// frees a few blocks instead of walking the chain. Once the file is open, reading releases the old
// list, then fills the current node and links a fresh one after it, until the last node becomes
// the closing DUMMY. FundNames points into the blocks, so a node pointer kept across a release or
// a reload dangles.
FundNameList FundNames = {nullptr, nullptr};

namespace {

constexpr int FundNameLength = 46;
constexpr int OutOfMemory = 203;

// The nodes live in large blocks, released whole: a list of a million lines
// then costs little more than the nodes themselves.
constexpr size_t NodesPerBlock = 16384;

struct NodeArena {
    std::vector<FundNameNode*> Blocks;
    // Starts out full, so the first NewNode allocates a block before back() is called on Blocks.
    size_t UsedInLastBlock = NodesPerBlock;
};

NodeArena Arena;

FundNameNode* NewNode() {
    if (Arena.UsedInLastBlock == NodesPerBlock) {
        FundNameNode* block = new (std::nothrow) FundNameNode[NodesPerBlock];
        if (block == nullptr) RunTimeError(OutOfMemory);
        Arena.Blocks.push_back(block);
        Arena.UsedInLastBlock = 0;
    }
    FundNameNode* node = &Arena.Blocks.back()[Arena.UsedInLastBlock++];
    node->Next = nullptr;
    node->Prev = nullptr;
    return node;
}

}   // namespace

void ReleaseFundNames() {
    for (FundNameNode* block : Arena.Blocks) delete[] block;
    Arena.Blocks.clear();
    // clear() alone keeps the vector's capacity, which FundNamesMemory counts as well.
    Arena.Blocks.shrink_to_fit();
    Arena.UsedInLastBlock = NodesPerBlock;
    FundNames = {nullptr, nullptr};
}

size_t FundNamesMemory() {
    return Arena.Blocks.size() * NodesPerBlock * sizeof(FundNameNode) + Arena.Blocks.capacity() * sizeof(FundNameNode*);
}

FundNamesResult ReadFundNamesFile() {
    DosFile file;
    if (OpenTextFile(file, FindDataFile(FundNamesFileName), ReportFailure) != 0) return FundNamesMissing;
    ReleaseFundNames();
    if (FileSize(file) > TextFileLimit) {
        CloseFile(file, StopOnFailure);
        return FundNamesTooLarge;
    }
    FundNameNode* current = NewNode();
    FundNames.Head = current;
    FundNameNode* previous = current;
    std::string line;
    while (!TextAtEnd(file)) {
        // Checked before each line because the nodes can outgrow the file: a line of one character
        // still takes a whole node.
        if (static_cast<long long>(FundNamesMemory()) > TextFileLimit) {
            CloseFile(file, StopOnFailure);
            ReleaseFundNames();
            return FundNamesTooLarge;
        }
        current->Next = NewNode();
        if (current != FundNames.Head) current->Prev = previous;
        ReadDataLine(file, line, FundNameLength, StopOnFailure);
        Assign(current->Text, line);
        previous = current;
        current = current->Next;
    }
    FundNames.Tail = current;
    Assign(current->Text, "DUMMY");
    // With an empty file Head and Tail are the same DUMMY node, which then keeps a null Prev.
    if (current != FundNames.Head) current->Prev = previous;
    CloseFile(file, StopOnFailure);
    return FundNamesLoaded;
}
