// SPDX-License-Identifier: MIT
// The history beside a list as kalvano-data reads it: its chart, drawn as wide
// as the terminal in block characters or ASCII, and its journals, whose values
// at past dates hledger and beancount give as the history's totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "data/history_report.h"
#include "data_tool.h"

namespace {

// Tests the history from inside, by calling ParseHistory, TotalsByDate, ChartText and
// DecimalDifference, and from outside, by running the tool in a temporary folder and judging what
// it prints. The journal tests use one sample for both sides: its text goes into the folder for
// the export, and the same text is parsed here for the totals that hledger or beancount must
// reach. The export's standard output is written back into the folder for the outside tool to
// read, so a failed export ends the test before that step. No test leaves state for another.
const std::string Samples = KALVANO_SOURCE_DIR "/tests/data/samples/";

// Read in binary, so that the comparison with the tool's output is byte for byte. A file that
// can't be opened gives an empty text, which shows up as a mismatch in the test and not as an
// error here.
std::string SampleText(const std::string& name) {
    std::ifstream in(Samples + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample's totals by date, as the history report gives them.
std::vector<HistoryPoint> SampleTotals() {
    HistorySource sample = HistoryText(SampleText("MAIN.ACT.history"));
    return TotalsByDate(sample);
}

// A folder holding the sample history beside the name of its list.
void PutSample(TempFolder& folder) { folder.Write({"MAIN.ACT.history", SampleText("MAIN.ACT.history")}); }

double LastNumber(const std::string& report) {
    std::string digits = LastNumberText(report);
    return digits.empty() ? 0 : std::stod(digits);
}

TEST(HistoryChart, MatchesTheStoredDrawingInBlocksAndInAscii) {
    struct Case {
        const char* Locale;
        const char* Columns;
        std::vector<std::string> Options;
        const char* Expected;
    };
    const Case cases[] = {
        {"C.UTF-8", "72", {}, "MAIN.ACT.chart-utf8.txt"},
        {"C", "60", {"--from", "2026-03-01"}, "MAIN.ACT.chart-ascii.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        TempFolder folder;
        PutSample(folder);
        // env takes the NAME=value pairs before the program, so the locale and width hold for this
        // run only, whatever terminal the tests run in. LC_ALL overrides the other locale
        // variables.
        std::vector<std::string> arguments = {std::string("LC_ALL=") + c.Locale, std::string("COLUMNS=") + c.Columns,
                                              KALVANO_DATA_BINARY, "chart"};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        arguments.push_back("MAIN.ACT");
        ToolRun run = RunIn(folder, "env", arguments);
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Out, SampleText(c.Expected));
    }
}

TEST(HistoryChart, TakesTheWidthItIsGivenAndDrawsOneDateAlone) {
    HistorySource history = HistoryText("2026-12-24\t012\t1\t2\t3\t6.00\n");
    for (int width : {20, 80, 132}) {
        std::string chart = ChartText(TotalsByDate(history), width, false);
        std::istringstream lines(chart);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(static_cast<int>(line.size()), width) << line;
        // "6.00 |" before the plot, which fills the rest of the width
        int plot = std::max(10, width - 6);
        EXPECT_NE(chart.find("     +" + std::string(static_cast<size_t>(plot), '-') + "\n"), std::string::npos)
            << chart;
        EXPECT_NE(chart.find("\n      2026-12-24\n"), std::string::npos) << chart;
    }
}

TEST(HistoryReport, ALineAKillCutShortIsSkippedAndSaid) {
    TempFolder folder;
    // The second line stops inside its price, with no Value and no line end. It must cost only
    // itself: the first line is still reported and the exit code stays 0.
    folder.Write({"STOCKS.STK.history", "2026-12-01\tStk\tIBM\t10\t151.375\t1513.75\n2026-12-02\tStk\tIBM\t10\t15"});
    ToolRun run = RunData(folder, {"history", "--item", "IBM", "STOCKS.STK"});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out,
              "Stk:IBM\n"
              "Date                Shares           Price           Value\n"
              "2026-12-01              10         151.375         1513.75\n");
    EXPECT_EQ(run.Err, "kalvano-data: STOCKS.STK.history: line 2: cut short (a save was interrupted): skipped\n");
}

// Histories a clock set back wrote (or a program before the dates were kept in
// order): each save belongs after the one before it, whatever its date says.
TEST(HistoryDates, ASaveDatedBeforeTheLastOneIsTakenAsOfTheLastDate) {
    struct Case {
        const char* Name;
        const char* History;
        const char* Totals;
    };
    const Case cases[] = {
        {"back a few days, then forward again",
         "2026-06-10\t012\t1\t10\t10\t100.00\n"
         "2026-06-05\t012\t1\t10\t11\t110.00\n"
         "2026-06-05\t315\t2\t1\t5\t5.00\n"
         "2026-06-10\t012\t1\t10\t12\t120.00\n",
         "2026-06-10          125.00\n"},
        {"an item leaves and comes back before the last date",
         "2026-06-10\t012\t1\t10\t10\t100.00\n"
         "2026-06-11\t315\t2\t1\t5\t5.00\n"
         "2026-06-01\t012\t1\t-\t-\t-\n"
         "2026-06-05\t012\t1\t20\t10\t200.00\n"
         "2026-06-05\t480\t3\t2\t1.5\t3.00\n"
         "2026-07-01\t315\t2\t2\t5\t10.00\n",
         "2026-06-10          100.00\n"
         "2026-06-11          208.00\n"
         "2026-07-01          213.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        folder.Write({"MAIN.ACT.history", c.History});
        ToolRun report = RunData(folder, {"history", "MAIN.ACT"});
        EXPECT_EQ(report.Exit, 0) << report.Err;
        EXPECT_EQ(report.Out, std::string("Date                 Total\n") + c.Totals);

        ToolRun ledger = RunData(folder, {"export", "--format", "hledger", "--history", "MAIN.ACT"});
        folder.Write({"history.journal", ledger.Out});
        ToolRun check = RunIn(folder, "hledger", {"-f", "history.journal", "check", "--strict", "ordereddates"});
        EXPECT_EQ(check.Exit, 0) << check.Err << ledger.Out;

        ToolRun beancount = RunData(folder, {"export", "--format", "beancount", "--history", "MAIN.ACT"});
        folder.Write({"history.beancount", beancount.Out});
        ToolRun beanCheck = RunIn(folder, "bean-check", {"history.beancount"});
        EXPECT_EQ(beanCheck.Exit, 0) << beanCheck.Out << beanCheck.Err << beancount.Out;
    }
}

TEST(HistoryJournal, ShareChangesAreExactDecimals) {
    struct Case {
        const char *A, *B, *Difference;
    };
    // Binary fractions would fail here: 0.1 and 0.25 have to give exactly -0.15, and the last pair
    // needs far more digits than a double holds. Equal values written differently, such as 1.10
    // and 1.1, give a plain 0.
    const Case cases[] = {
        {"120.5", "100", "20.5"},
        {"0", "40.25", "-40.25"},
        {"1.10", "1.1", "0"},
        {"0.1", "0.25", "-0.15"},
        {"-2", "3", "-5"},
        {"-2", "-3", "1"},
        {"10", "9.99", "0.01"},
        {"1000000000000000000000000000000", "0.000000000001", "999999999999999999999999999999.999999999999"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecimalDifference(c.A, c.B), c.Difference) << c.A << " - " << c.B;
}

TEST(HistoryJournal, HledgerValuesEachPastDateAtTheHistorysTotal) {
    TempFolder folder;
    PutSample(folder);
    ToolRun exported = RunData(folder, {"export", "--format", "hledger", "--history", "MAIN.ACT"});
    ASSERT_EQ(exported.Exit, 0) << exported.Err;
    folder.Write({"history.journal", exported.Out});
    ToolRun check = RunIn(folder, "hledger", {"-f", "history.journal", "check", "--strict"});
    EXPECT_EQ(check.Exit, 0) << check.Err << exported.Out;
    std::vector<HistoryPoint> totals = SampleTotals();
    ASSERT_EQ(totals.size(), 8u);
    for (const HistoryPoint& point : totals) {
        SCOPED_TRACE(point.Date);
        ToolRun value =
            RunIn(folder, "hledger", {"-f", "history.journal", "balance", "-H", "-p", point.Date, "--value=end,USD"});
        ASSERT_EQ(value.Exit, 0) << value.Err;
        EXPECT_LE(std::fabs(LastNumber(value.Out) - Real48ToDouble(point.Value)), 0.005 + 1e-9) << value.Out;
    }
    // A month: the holdings at its end (fund 315 left the list in June).
    ToolRun june = RunIn(folder, "hledger", {"-f", "history.journal", "balance", "-H", "-p", "2026-06", "--value=end,USD"});
    EXPECT_NEAR(LastNumber(june.Out), 1340.56, 0.005) << june.Out;
}

TEST(HistoryJournal, BeancountTakesItAndValuesEachPastDateAtTheHistorysTotal) {
    TempFolder folder;
    PutSample(folder);
    ToolRun exported = RunData(folder, {"export", "--format", "beancount", "--history", "MAIN.ACT"});
    ASSERT_EQ(exported.Exit, 0) << exported.Err;
    folder.Write({"history.beancount", exported.Out});
    ToolRun check = RunIn(folder, "bean-check", {"history.beancount"});
    EXPECT_EQ(check.Exit, 0) << check.Out << check.Err << exported.Out;
    EXPECT_EQ(check.Out + check.Err, "");
    for (const HistoryPoint& point : SampleTotals()) {
        SCOPED_TRACE(point.Date);
        ToolRun value = RunIn(folder, "bean-query",
                              {"history.beancount", "SELECT str(sum(number(convert(position, 'USD', " + point.Date +
                                                        ")))) WHERE account ~ '^Assets' AND date <= " + point.Date});
        ASSERT_EQ(value.Exit, 0) << value.Err;
        EXPECT_LE(std::fabs(LastNumber(value.Out) - Real48ToDouble(point.Value)), 0.005 + 1e-9) << value.Out;
    }
}

// The README's bean-query line, at each date of the history, shows that
// date's total to the cent.
TEST(HistoryJournal, TheReadmesBeanQueryShowsEachDatesTotalToTheCent) {
    const std::string readmeDate = "2026-06-30";
    std::string query = ReadmeBeanQuery("h.beancount");
    ASSERT_NE(query.find(readmeDate), std::string::npos) << query;
    TempFolder folder;
    PutSample(folder);
    ToolRun exported = RunData(folder, {"export", "--format", "beancount", "--history", "MAIN.ACT"});
    ASSERT_EQ(exported.Exit, 0) << exported.Err;
    folder.Write({"h.beancount", exported.Out});
    for (const HistoryPoint& point : SampleTotals()) {
        SCOPED_TRACE(point.Date);
        std::string dated = query;
        for (size_t at; (at = dated.find(readmeDate)) != std::string::npos;) dated.replace(at, readmeDate.size(), point.Date);
        ToolRun shown = RunIn(folder, "bean-query", {"h.beancount", dated});
        ASSERT_EQ(shown.Exit, 0) << shown.Err;
        EXPECT_EQ(ShownCents(LastNumberText(shown.Out)), FormatFixed(point.Value, 0, 2)) << shown.Out;
    }
}

}   // namespace
