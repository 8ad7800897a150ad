// SPDX-License-Identifier: MIT
// A user story over several weeks: the program keeps the account list on
// three dates (the date set through the test seam of the clock), and
// kalvano-data gives each date's total as the screen showed it that day.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "data_tool.h"
#include "support/e2e.h"

namespace {

// The total over the value column, as the account screen shows it on row 1.
std::string ShownTotal(const E2eSession& s) {
    std::string cells = s.RowCp437(1).substr(69, 10);
    return cells.substr(cells.find_first_not_of(' '));
}

// From row mode into field 1, then each text typed into the next field; an
// arrow stores each entry and Enter the last one.
void TypeFields(E2eSession& s, std::initializer_list<const char*> texts) {
    s.Press("Right");
    size_t left = texts.size();
    for (const char* text : texts) {
        s.Type(text);
        s.Press(--left == 0 ? "Enter" : "Right");
    }
}

// One day's work on the account screen: the program started on that date,
// the edits made, the total read off the screen, the list saved with F10.
std::string WorkOnDay(TempFolder& folder, const char* date, bool firstStart, void (*edit)(E2eSession&),
                      const char* expectedTotal) {
    E2eSession s({.Folder = &folder, .Environment = {{"KALVANO_TODAY", date}}});
    if (firstStart) {
        EXPECT_TRUE(AnswerFirstStartQuestions(s));
    }
    EXPECT_TRUE(ReachMainMenu(s));
    EXPECT_TRUE(EnterAccountScreen(s));
    edit(s);
    EXPECT_TRUE(s.WaitForText(expectedTotal, 1)) << s.ScreenText();
    std::string total = ShownTotal(s);
    EXPECT_TRUE(BackToMainMenu(s));
    s.Press("F10");
    EXPECT_EQ(s.WaitForExit(), 0);
    return total;
}

TEST(HistoryE2e, EachDatesTotalIsTheOneTheScreenShowedThatDay) {
    TempFolder folder;
    folder.Write(NamesFile());
    std::vector<std::string> shown;
    shown.push_back(WorkOnDay(folder, "2026-11-02", true, [](E2eSession& s) {
        s.Press("Ins");
        TypeFields(s, {"315", "Growth Fund", "X57-680", "88", "41.5", "1.25", "26"});
        s.Press("Ins");
        TypeFields(s, {"012", "Income Fund", "7305516", "4321", "100", "3.5", "12.5"});
    }, "2329.00"));
    std::string firstDay = folder.Read("MAIN.ACT.history");
    // A new price, then the list sorted: the sort alone adds nothing.
    shown.push_back(WorkOnDay(folder, "2026-11-16", false, [](E2eSession& s) {
        TypeFields(s, {"315", "Growth Fund", "X57-680", "88", "41.5", "1.25", "27.125"});
        s.Press("F8");   // by value, the largest first
        EXPECT_TRUE(s.WaitForText(" 1 012 Income Fund", 4));
    }, "2375.69"));
    // One account closed, one opened with more decimals than the screen shows.
    shown.push_back(WorkOnDay(folder, "2026-12-01", false, [](E2eSession& s) {
        s.Press("Del");
        EXPECT_TRUE(s.WaitForText("  Delete this item? (Y/N) ", 4));
        s.Type("y");
        EXPECT_TRUE(s.WaitForText(" 1 315 Growth Fund", 4));
        s.Press("Ins");
        TypeFields(s, {"480", "Bond Fund", "42", "77", "12.345", "0", "20.125"});
    }, "1374.13"));

    std::string history = folder.Read("MAIN.ACT.history");
    EXPECT_EQ(history.substr(0, firstDay.size()), firstDay) << "the history only grows";
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 5) << history;   // 2 + 1 + removal and new
    ToolRun report = RunData(folder, {"history", "MAIN.ACT"});
    EXPECT_EQ(report.Exit, 0) << report.Err;
    EXPECT_EQ(report.Err, "");
    const char* dates[] = {"2026-11-02", "2026-11-16", "2026-12-01"};
    std::string expected = "Date                 Total\n";
    for (size_t i = 0; i < shown.size(); ++i)
        expected += dates[i] + std::string(16 - shown[i].size(), ' ') + shown[i] + "\n";
    EXPECT_EQ(report.Out, expected);
}

}   // namespace
