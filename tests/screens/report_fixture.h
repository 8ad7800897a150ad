// SPDX-License-Identifier: MIT
// The report's tests: empty lists on a screen state, printing into a folder.
#pragma once
#include <string>

#include "portfolio/list_records.h"
#include "portfolio/table_file.h"
#include "screens/list_layout.h"
#include "screens/report.h"
#include "settings/settings.h"
#include "support/printing_fixture.h"
#include "support/screen_test.h"
#include "support/test_lists.h"
#include "platform/keyboard.h"

inline Real48 R(double value) { return Real48FromDouble(value); }

class ReportTest : public PrinterFolderTest {
protected:
    // The list screen's state that the cases drive.
    static inline ListScreenState Screen{&Lists};

    void SetUp() override {
        PrinterFolderTest::SetUp();
        SetDefaultSettings();
        ClearListTable(Lists.Accounts);
        ClearListTable(Lists.Stocks);
        Lists.Accounts.Count = 0;
        Lists.Stocks.Count = 0;
        ShowList(AccountMode, 0);
    }
    void TearDown() override {
        FailWritesAfter(-1);
        PrinterFolderTest::TearDown();
    }
    void ShowList(ListScreenMode mode, int count) {
        Screen.Mode = mode;
        Screen.ShownCount = count;
        if (mode == StockMode)
            Lists.Stocks.Count = count;
        else
            Lists.Accounts.Count = count;
    }
    std::string PrintToFile(const std::string& name) {
        Type("F" + name + "\r");
        PrintReport(Screen);
        return ReadFileBytes(name + ".prn");
    }
};

// Values whose decimals are exact in binary, so the expected lines can be
// printed with the C library's own fixed point.
inline void FillAccounts() {
    for (int i = 1; i <= TableSlots; ++i) {
        FundAccount& a = AccountAt(Lists.Accounts, i);
        Assign(a.FundNumber, std::to_string(i * 7 % 1000));
        std::string description = i == 1   ? "ABCDEFGHIJKLMNOPQRSTUVW"
                                  : i == 2 ? "Growth 8"
                                           : "Fund description " + std::to_string(i);
        Assign(a.Description, description);
        Assign(a.AccountNumber, i % 2 ? "A" + std::to_string(i) : std::to_string(1000000000 + i));
        Assign(a.SecurityCode, std::string(i % 5, '%'));
        double shares = i == 3 ? -4.5 : i == 4 ? 12345678.5 : i * 1.5;
        a.Shares = R(shares);
        a.Yield = R(i * 0.25);
        a.Price = R(10 + i * 0.5);
        a.Value = R(i == 80 ? 123456789.5 : i * 1234.75);
    }
}
