// SPDX-License-Identifier: MIT
// Lists brought back from CSV: the round trip keeps every text byte and every
// stored number, and a file with any bad row writes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

#include "data_tool.h"
#include "support/test_lists.h"
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "portfolio/table_file.h"
#include "support/record_files.h"

namespace {

// Runs the tool's export and import on lists the tests build themselves, and judges the files and
// messages that come out. A round trip fills the shared Accounts or Stocks table, writes it as a
// list file, exports that to CSV, imports the CSV under a second name and compares the new records
// with the table, which still holds the originals. Tests that fill a table clear it first, since
// an earlier test may have left records there. The refusal tests write small files by hand and
// check the exit code, the message and that no list was made or changed.
Real48 RandomReal48(std::mt19937_64& random) {
    uint64_t bits = random();
    Real48 value;
    std::memcpy(value.Bytes, &bits, 6);
    // The first byte is the exponent, and 0 there means zero whatever the other five bytes hold.
    // Such leftovers have no decimal form to travel in, so they could not come back byte for byte.
    if (value.Bytes[0] == 0) value = Real48Zero();   // one zero: six zero bytes
    return value;
}

// Texts of every code page 437 byte but 00h (which shows as a blank), with
// the characters CSV and the lists treat specially.
std::string RandomText(std::mt19937_64& random, size_t maximum) {
    static const std::string Awkward = ",\"\r\n ;@";
    std::string text;
    size_t length = random() % (maximum + 1);
    for (size_t i = 0; i < length; ++i) {
        // One character in four comes from the awkward set, the rest from 1 to 255. Evenly drawn
        // bytes would seldom put quotes, commas and line ends into texts this short.
        int pick = static_cast<int>(random() % 4);
        char c = pick == 0 ? Awkward[random() % Awkward.size()] : static_cast<char>(1 + random() % 255);
        if (c == '\r' || c == '\n') c = static_cast<char>(random() % 2 ? 0x0D : 0x0A);   // glyphs, as bytes
        text += c;
    }
    // A FundNumber of END would end the list at that slot, and the import refuses it, as bad.csv
    // shows further down. Three random characters could spell it by chance.
    if (text == "END" || text == "@@@") text = "x";
    return text;
}

// Every line of standard error a warning about a line of the CSV file.
bool OnlyWarnings(const std::string& err) {
    // No output at all also passes, as there is no line to object to.
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("list.csv:", 0) != 0 || line.find(": warning: ") == std::string::npos) return false;
    return true;
}

// Compares the stored form and not the value, because the round trip has to give back the same six
// bytes.
bool SameBytes(const Real48& a, const Real48& b) { return std::memcmp(a.Bytes, b.Bytes, 6) == 0; }

// Slot 0 stays unused, so that an index means the same here as in Accounts and Stocks. A file of
// the wrong size fails the test and leaves zeroed records, which the caller can still index
// without reading past the end of the bytes.
template <typename Record>
std::vector<Record> RecordsOf(const std::string& bytes) {
    std::vector<Record> records(TableSlots + 1);
    EXPECT_EQ(bytes.size(), sizeof(Record) * TableSlots);
    if (bytes.size() == sizeof(Record) * TableSlots) std::memcpy(&records[1], bytes.data(), bytes.size());
    return records;
}

TEST(RoundTrip, AccountsComeBackWithTheSameTextBytesAndStoredNumbers) {
    std::mt19937_64 random(5440);
    for (int count : {0, 1, 37, 80}) {
        SCOPED_TRACE(count);
        ClearListTable(Lists.Accounts);
        for (int slot = 1; slot <= count; ++slot) {
            FundAccount& a = AccountAt(Lists.Accounts, slot);
            Assign(a.FundNumber, RandomText(random, 3));
            Assign(a.Description, RandomText(random, 23));
            Assign(a.AccountNumber, RandomText(random, 10));
            Assign(a.SecurityCode, RandomText(random, 4));
            a.Shares = RandomReal48(random);
            a.Price = RandomReal48(random);
            a.Yield = RandomReal48(random);
            a.Value = RandomReal48(random);
        }
        TempFolder folder;
        WriteAccountFile(folder, "MAIN.ACT");
        ToolRun exported = RunData(folder, {"export", "--with-codes", "MAIN.ACT"});
        ASSERT_EQ(exported.Exit, 0) << exported.Err;
        EXPECT_EQ(exported.Err, "kalvano-data: the output holds the accounts' security codes: keep it private\n");
        folder.Write({"list.csv", exported.Out});
        ToolRun imported = RunData(folder, {"import", "list.csv", "BACK.ACT"});
        ASSERT_EQ(imported.Exit, 0) << imported.Err;
        // Random numbers: a Value is seldom Shares x Price, which is said and taken.
        EXPECT_TRUE(OnlyWarnings(imported.Err)) << imported.Err;
        EXPECT_EQ(folder.Mode("BACK.ACT"), 0600);
        std::vector<FundAccount> back = RecordsOf<FundAccount>(folder.Read("BACK.ACT"));
        for (int slot = 1; slot <= count; ++slot) {
            const FundAccount& a = AccountAt(Lists.Accounts, slot);
            const FundAccount& b = back[slot];
            EXPECT_EQ(Text(b.FundNumber), Text(a.FundNumber)) << slot;
            EXPECT_EQ(Text(b.Description), Text(a.Description)) << slot;
            EXPECT_EQ(Text(b.AccountNumber), Text(a.AccountNumber)) << slot;
            EXPECT_EQ(Text(b.SecurityCode), Text(a.SecurityCode)) << slot;
            EXPECT_TRUE(SameBytes(b.Shares, a.Shares) && SameBytes(b.Price, a.Price) && SameBytes(b.Yield, a.Yield) &&
                        SameBytes(b.Value, a.Value))
                << slot;
        }
        if (count < TableSlots) {
            BlankRecord(Lists.Accounts, count + 1);
            EXPECT_EQ(BytesOf(back[count + 1]), BytesOf(AccountAt(Lists.Accounts, count + 1)));
        }
    }
}

TEST(RoundTrip, StocksComeBackWithTheSameTextBytesStoredNumbersKindsAndDates) {
    std::mt19937_64 random(4800);
    ClearListTable(Lists.Stocks);
    const int count = 80;
    for (int slot = 1; slot <= count; ++slot) {
        StockItem& s = StockAt(Lists.Stocks, slot);
        s.Kind = static_cast<uint8_t>(random() % 2);
        Assign(s.Symbol, RandomText(random, 7));
        Assign(s.Name, RandomText(random, 20));
        s.Price = RandomReal48(random);
        s.RefPrice = RandomReal48(random);
        s.PriceYear = static_cast<uint16_t>(1980 + random() % 100);
        s.PriceMonth = static_cast<uint16_t>(1 + random() % 12);
        s.PriceDay = static_cast<uint16_t>(1 + random() % 28);
        s.Shares = RandomReal48(random);
        s.Value = RandomReal48(random);
    }
    TempFolder folder;
    WriteStockFile(folder, "STOCKS.STK");
    ToolRun exported = RunData(folder, {"export", "--with-codes", "STOCKS.STK"});
    ASSERT_EQ(exported.Exit, 0) << exported.Err;
    EXPECT_EQ(exported.Err, "");   // a stock list holds no codes
    folder.Write({"list.csv", exported.Out});
    ToolRun imported = RunData(folder, {"import", "list.csv", "back.stk"});
    ASSERT_EQ(imported.Exit, 0) << imported.Err;
    std::vector<StockItem> back = RecordsOf<StockItem>(folder.Read("back.stk"));
    for (int slot = 1; slot <= count; ++slot) {
        const StockItem& a = StockAt(Lists.Stocks, slot);
        const StockItem& b = back[slot];
        EXPECT_EQ(b.Kind, a.Kind) << slot;
        EXPECT_EQ(Text(b.Symbol), Text(a.Symbol)) << slot;
        EXPECT_EQ(Text(b.Name), Text(a.Name)) << slot;
        EXPECT_TRUE(SameBytes(b.Price, a.Price) && SameBytes(b.RefPrice, a.RefPrice) && SameBytes(b.Shares, a.Shares) &&
                    SameBytes(b.Value, a.Value))
            << slot;
        EXPECT_EQ(b.PriceYear * 10000 + b.PriceMonth * 100 + b.PriceDay,
                  a.PriceYear * 10000 + a.PriceMonth * 100 + a.PriceDay)
            << slot;
    }
}

const char* const AccountHeader = "FundNumber,Description,AccountNumber,SecurityCode,Shares,Price,Yield,Value";
// Value is exactly Shares x Price (412.5 x 18.37 = 7577.625), and the stock row keeps to the same
// rule. A row that broke it would draw a warning with its own line number, and the test of bad
// rows expects no message about the good ones.
const char* const GoodAccountRow = "315,Growth Fund,0001234567,1234,412.5,18.37,0.85,7577.625";
const char* const StockHeader = "Kind,Symbol,Name,Price,RefPrice,Date,Shares,Value";
const char* const GoodStockRow = "Stk,IBM,Intl Business Mach,134.125,120,2026-12-18,100,13412.5";

struct BadRow {
    const char* Out;      // the file the import would write
    const char* Row;      // line 3, between two good rows
    const char* Reason;   // part of the message after "in.csv:3: "
};

// The other bad rows are in tests/data/cases (bad_account_rows, bad_stock_rows);
// these bytes and this malformed record are kept out of a text file.
const BadRow BadRows[] = {
    {"A.ACT", "315,Bad \xFF byte,0001234567,1234,1,1,1,1", "Description \"Bad \\xFF byte\": not valid UTF-8"},
    {"A.ACT", "315,\"Growth\" Fund,0001234567,1234,1,1,1,1", "a character after the closing quote"},
};

TEST(Import, EveryBadRowIsRefusedWithItsLineAndNothingIsWritten) {
    for (const BadRow& c : BadRows) {
        SCOPED_TRACE(c.Row);
        bool stocks = std::strstr(c.Out, ".STK") != nullptr;
        std::string good = stocks ? GoodStockRow : GoodAccountRow;
        TempFolder folder;
        folder.Write({"in.csv", std::string(stocks ? StockHeader : AccountHeader) + "\r\n" + good + "\r\n" + c.Row +
                                    "\r\n" + good + "\r\n"});
        ToolRun run = RunData(folder, {"import", "in.csv", c.Out});
        EXPECT_EQ(run.Exit, 1);
        EXPECT_NE(run.Err.find(std::string("in.csv:3: ") + c.Reason), std::string::npos) << run.Err;
        // The good rows on both sides must not be blamed: an error may neither spill over to the
        // next row nor shift the line count.
        EXPECT_EQ(run.Err.find("in.csv:2:"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("in.csv:4:"), std::string::npos) << run.Err;
        // The whole folder is compared, so a half-written list or a leftover temporary file would
        // fail here too.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.csv"});
    }
}

// The header's rules, the columns in any order and the usage errors are
// cases of tests/data/cases.

TEST(Import, MoreThanEightyRowsAreRefusedAtTheEightyFirst) {
    std::string csv = std::string(AccountHeader) + "\r\n";
    for (int row = 1; row <= 81; ++row) csv += std::string(GoodAccountRow) + "\r\n";
    TempFolder folder;
    folder.Write({"in.csv", csv});
    ToolRun run = RunData(folder, {"import", "in.csv", "MAIN.ACT"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("in.csv:82: 81 rows, where a list holds at most 80"), std::string::npos) << run.Err;
    EXPECT_FALSE(folder.Exists("MAIN.ACT"));
    // Eighty fill the list, with no end marker.
    csv.resize(csv.size() - std::strlen(GoodAccountRow) - 2);
    folder.Write({"in.csv", csv});
    // No --force is needed, because the refused import before it left no MAIN.ACT behind.
    run = RunData(folder, {"import", "in.csv", "MAIN.ACT"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(Text(RecordsOf<FundAccount>(folder.Read("MAIN.ACT"))[80].FundNumber), "315");
}

TEST(Import, AnExistingFileIsReplacedOnlyWithForceAndNeverByABadList) {
    TempFolder folder;
    // Three bytes, a size no list file has, so the size alone tells whether the file was replaced:
    // 3 for the old one, 5440 for a new list.
    folder.Write({"MAIN.ACT", "old"});
    folder.Write({"good.csv", std::string(AccountHeader) + "\r\n" + GoodAccountRow + "\r\n"});
    folder.Write({"bad.csv", std::string(AccountHeader) + "\r\nEND,x,1,1,1,1,1,1\r\n"});
    struct Step {
        std::vector<std::string> Arguments;
        int Exit;
        const char* Message;
        bool Replaced;
    };
    // The steps share one folder and run in this order. The one that replaces the file has to come
    // last, or the steps before it would no longer find the old bytes.
    const Step steps[] = {
        {{"import", "good.csv", "MAIN.ACT"}, 1, "MAIN.ACT exists: --force replaces it", false},
        {{"import", "good.csv", "main.act"}, 1, "MAIN.ACT exists", false},   // found whatever its case
        {{"import", "--force", "bad.csv", "MAIN.ACT"}, 1, "bad.csv:2: FundNumber", false},
        {{"import", "--force", "good.csv", "MAIN.ACT"}, 0, "", true},
    };
    for (const Step& step : steps) {
        ToolRun run = RunData(folder, step.Arguments);
        EXPECT_EQ(run.Exit, step.Exit) << step.Arguments[2];
        // The empty message of the last step is found in any text, so that step is judged by its
        // exit code and the file's size.
        EXPECT_NE(run.Err.find(step.Message), std::string::npos) << run.Err;
        EXPECT_EQ(folder.Size("MAIN.ACT"), step.Replaced ? 5440 : 3) << step.Arguments[2];
    }
    // The lower-case name of the second step must not have made a second file beside MAIN.ACT.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"MAIN.ACT", "bad.csv", "good.csv"}));
}

TEST(Export, OnlyAnAccountOrAStockFileIsTaken) {
    struct Case {
        std::string Bytes;
        const char* Reason;
    };
    // One byte too many, one record too few (79 x 68 = 5372) and nothing at all: the size has to
    // match exactly, whatever the name ends in.
    const Case cases[] = {
        {std::string(5441, '\0'),
         "5441 bytes, where an account file is 5440 bytes (80 records of 68), a stock file 4800"},
        {std::string(68 * 79, '\0'), "5372 bytes"},
        {"", "0 bytes"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write({"LIST.ACT", c.Bytes});
        ToolRun run = RunData(folder, {"export", "LIST.ACT"});
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(std::string("LIST.ACT: neither an account file nor a stock file: ") + c.Reason),
                  std::string::npos)
            << run.Err;
    }
    TempFolder folder;
    ToolRun run = RunData(folder, {"export", "MISSING.ACT"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "kalvano-data: MISSING.ACT: no such file\n");
    // A folder is read neither as a list nor as a CSV file.
    std::filesystem::create_directory(folder.PathOf("LISTS.ACT"));
    // The names look like those of a list and a CSV file, so the refusal must come from what the
    // entry is. Its message differs from the one for a missing file.
    std::filesystem::create_directory(folder.PathOf("rows.csv"));
    run = RunData(folder, {"export", "LISTS.ACT"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "kalvano-data: LISTS.ACT: not a regular file\n");
    run = RunData(folder, {"import", "rows.csv", "NEW.ACT"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "kalvano-data: rows.csv: not a regular file\n");
    EXPECT_FALSE(folder.Exists("NEW.ACT"));
}

TEST(Export, TheListEndsAtTheFirstEndMarker) {
    ClearListTable(Lists.Accounts);
    PutAccount(1, "315", "First", "1", "1111");
    PutAccount(3, "012", "After the gap", "3", "3333");   // slot 2 is blank: END
    TempFolder folder;
    WriteAccountFile(folder, "MAIN.ACT");
    ToolRun run = RunData(folder, {"export", "MAIN.ACT"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "FundNumber,Description,AccountNumber,Shares,Price,Yield,Value\r\n"
              "315,First,1,0,0,0,0\r\n");
}

TEST(CommandLine, UsageErrorsChangeNothingAndExitWithTwo) {
    // The others are in tests/data/cases/usage_errors.case; no command at all
    // and the check that the folder is left as it was stay here.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"export", "--format", "hledger", "--with-codes", "MAIN.ACT"},
        {"import", "in.csv", "OUT.TXT"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        TempFolder folder;
        folder.Write({"in.csv", std::string(AccountHeader) + "\r\n"});
        ToolRun run = RunData(folder, arguments);
        EXPECT_EQ(run.Exit, 2) << (arguments.empty() ? "" : arguments[0]) << run.Err;
        EXPECT_NE(run.Err.find("Try 'kalvano-data --help'."), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
        // Even the import that names an existing CSV file must stop before it writes anything.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.csv"});
    }
    TempFolder folder;
    ToolRun help = RunData(folder, {"--help"});
    EXPECT_EQ(help.Exit, 0);
    // Help that was asked for is a normal result: it goes to standard output and exits with 0,
    // unlike the hint after a usage error, which goes to standard error.
    EXPECT_EQ(help.Out.rfind("Usage: kalvano-data export", 0), 0u) << help.Out;
}

}   // namespace
