#include "portfolio/stocks.h"

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/program.h"
#include "shell/screen_kit.h"

StockItem Stocks[TableSlots + 1];
int StockCount = 0;

namespace {

constexpr int StockRecordSize = sizeof(StockItem);

std::string StockFilePath() { return Text(Settings.StockFileName) + ".STK"; }

// The list ends before the first slot marked "@@@"; without one all 80 are in use.
int CountBeforeEndMarker() {
    for (int slot = 1; slot <= TableSlots; ++slot) {
        if (IsStockEndMarker(Stocks[slot])) return slot - 1;
    }
    return TableSlots;
}

// Declining to create the file: the user names another one, or takes the default.
void AskForOtherStockFile() {
    WriteLineBreak();
    WriteText("Enter name of file to find or just <Enter> for default ");
    std::string name = ReadLine();
    Assign(Settings.StockFileName, name.empty() ? "STOCKS" : name);
}

}  // namespace

void BlankStock(int slot) {
    StockItem& item = Stocks[slot];
    std::memset(&item, 0, sizeof item);
    item.Kind = 0;
    Assign(item.Symbol, "@@@");
    Assign(item.Name, "Insert name here    ");
    item.PriceYear = Today.Year;
    item.PriceMonth = Today.Month;
    item.PriceDay = Today.Day;
}

void ClearStocks() {
    for (int slot = 1; slot <= TableSlots; ++slot) BlankStock(slot);
}

bool IsStockEndMarker(const StockItem& item) { return Text(item.Symbol) == "@@@"; }

void LoadStocks() {
    StockCount = 0;
    DosFile file;
    if (OpenFile(file, StockFilePath(), StockRecordSize, ReportFailure) != 0) {
        CreateStockFile();
        return;
    }
    for (int slot = 1; slot <= TableSlots; ++slot) ReadRecord(file, &Stocks[slot], StopOnFailure);
    StockCount = CountBeforeEndMarker();
    OpenFile(file, StockFilePath(), StockRecordSize, StopOnFailure);
    CloseFile(file, StopOnFailure);
}

void CreateStockFile() {
    ShowMessage("Can't find Stock File ");
    WriteText(Text(Settings.StockFileName));
    WriteText(".STK - shall I create it ? (Y/N)");
    if (!AnswerIsYes(ReadLine())) {
        AskForOtherStockFile();
        LoadStocks();
        return;
    }
    DosFile file;
    if (CreateFile(file, StockFilePath(), StockRecordSize, ReportFailure) != 0) EndForUnwritableFile();
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &Stocks[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
    LoadStocks();
}

void SaveStocks() {
    DosFile file;
    CreateFile(file, StockFilePath(), StockRecordSize, StopOnFailure);
    for (int slot = 1; slot <= TableSlots; ++slot) WriteRecord(file, &Stocks[slot], StopOnFailure);
    CloseFile(file, StopOnFailure);
}
