// SPDX-License-Identifier: MIT
#include <stdlib.h>
#include <termios.h>

#include <functional>
#include <string>

#include "phone/modem.h"
#include "phone/requests.h"
#include "phone/serial_port.h"
#include "phone_test.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "ui/screen_kit.h"
#include "support/screen_test.h"

namespace {

using ModemTest = PhoneTest;

// ASSERT_TRUE needs a function that returns void, and when it fails it leaves only this helper:
// the calling case goes on with no port open.
void OpenModemPort() { ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1)); }

// With "ATDT" in front this makes 38 characters, two more than the 36 a line may hold.
const std::string Text34 = "*2*123*4567890123*4567*89*01234567";   // 34 characters
// With "ATDT" in front this makes 35 characters, so ";" takes the 36th place and nothing is left
// for the carriage return.
const std::string Text31 = Text34.substr(0, 31);

TEST_F(ModemTest, CommandLinesGoOutByteForByte) {
    struct Case {
        const char* What;
        std::function<void()> Prepare;
        std::function<void()> Act;
        std::string Sent;
    } cases[] = {
        {"defaults", [] {}, [] { StartModem(); }, "ATM1 S11=70;\r"},
        {"empty init string",
         [] {
             Assign(Settings.InitString, "");
             Settings.DialSpeed = 95;
         },
         [] { StartModem(); }, "AT S11=95;\r"},
        {"longest init string",
         [] {
             Assign(Settings.InitString, "E0Q0V1X4&C1&D2M1");
             Settings.DialSpeed = 255;
         },
         [] { StartModem(); }, "ATE0Q0V1X4&C1&D2M1 S11=255;\r"},
        {"tone dial, number as stored", [] { Assign(Settings.PhoneNumber, "1 (800) 555-0134"); },
         [] {
             OpenModemPort();
             DialService();
         },
         "ATDT1 (800) 555-0134;\r"},
        {"pulse dial, then tones",
         [] {
             Settings.PhoneType = 1;
             SetDialPrefixFromSettings();
             Assign(Settings.PhoneNumber, "9,5550134");
         },
         [] {
             OpenModemPort();
             DialService();
             SendRequest(ServiceRequest::PurchaseInfo);
         },
         "ATDP9,5550134;\rATDT*22#;\r"},
        {"pulse, tones before any dial",
         [] {
             Settings.PhoneType = 1;
             SetDialPrefixFromSettings();
         },
         [] {
             OpenModemPort();
             SendRequest(ServiceRequest::DividendInfo);
             SendRequest(ServiceRequest::DividendInfo);
         },
         "ATDP*23#;\rATDT*23#;\r"},
        {"tone setting never dials pulse", [] { Assign(Settings.PhoneNumber, "5550134"); },
         [] {
             OpenModemPort();
             DialService();
             DialService();
         },
         "ATDT5550134;\rATDT5550134;\r"},
        {"dial text of 34 cut to 36", [] {},
         [] {
             OpenModemPort();
             SendDialCommand(Text34);
         },
         "ATDT" + Text34.substr(0, 32)},
        {"dial text of 31 loses the CR", [] {},
         [] {
             OpenModemPort();
             SendDialCommand(Text31);
         },
         "ATDT" + Text31 + ";"},
        {"hang-up without a call", [] {},
         [] {
             OpenModemPort();
             HangUp();
         },
         "ATH0;\r"},
        {"hang-up after a call", [] { Assign(Settings.PhoneNumber, "5550134"); },
         [] {
             StartModem();
             DialService();
             HangUp();
         },
         "ATM1 S11=70;\rATDT5550134;\rATH0;\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetDefaultSettings();
        SetDialPrefixFromSettings();
        c.Prepare();
        c.Act();
        EXPECT_EQ(Modem.Read(c.Sent.size()), c.Sent);
        EXPECT_EQ(Modem.ReadQuiet(), "");
        EXPECT_EQ(Row(1), "");   // no send failed
        ClosePort();
    }
}

// Setting 1 gives 1200 baud; 0 and 7 stand for every other value and give 300. The port stays open
// between cases, so the later ones also go through a reopen.
TEST_F(ModemTest, StartModemOpensAt1200OnlyForBaudSetting1) {
    struct Case {
        uint8_t BaudRate;
        speed_t Speed;
    } cases[] = {{1, B1200}, {0, B300}, {7, B300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.BaudRate);
        Settings.BaudRate = c.BaudRate;
        StartModem();
        termios t{};
        // The test's own descriptor shows the same terminal settings as the one the program
        // opened, since both refer to one pty slave.
        tcgetattr(Modem.Slave, &t);
        EXPECT_EQ(cfgetospeed(&t), c.Speed);
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
        // Takes the initialisation line off the pty so that it does not pile up from case to case.
        Modem.ReadQuiet();
    }
}

TEST_F(ModemTest, EchoShowsTheLineOnRow2InPromptColoursAndPutsTheCursorBack) {
    struct Case {
        bool Mono;
        uint8_t PromptAttr, NormalAttr, HeadingAttr;
    } cases[] = {
        {false, Attr(11, 1), Attr(14, 1), Attr(10, 1)},
        {true, Attr(15, 7), Attr(7, 0), Attr(15, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mono);
        ResetHeadlessScreen(c.Mono);
        // Row 2 is filled to its full width first, so that anything the shorter echo fails to
        // clear shows up as an "x".
        MoveCursor(1, 2);
        WriteText(std::string(80, 'x'));
        MoveCursor(10, 5);
        UseScheme(Heading);   // the row is cleared in the colours of the moment
        OpenModemPort();
        SendModemCommand("M1 S11=70");
        EXPECT_EQ(Row(2), "ATM1 S11=70;");
        // The echo is 12 characters long; from column 13 on the row has the colours that were set
        // before the call.
        for (int column = 1; column <= 12; ++column) EXPECT_EQ(AttributeAt(column, 2), c.PromptAttr) << column;
        EXPECT_EQ(AttributeAt(13, 2), c.HeadingAttr);
        EXPECT_EQ(AttributeAt(80, 2), c.HeadingAttr);
        EXPECT_EQ(CursorColumn(), 10);
        EXPECT_EQ(CursorRow(), 5);
        // Only the cursor position is put back: the attribute ends as the normal one, not as the
        // heading one chosen above.
        EXPECT_EQ(Console.Attribute, c.NormalAttr);

        SendDialCommand("*22#");   // a shorter line replaces the longer one whole
        EXPECT_EQ(Row(2), "ATDT*22#;");
        // 13 bytes for the first line and 10 for the second, each with its carriage return.
        EXPECT_EQ(Modem.Read(23), "ATM1 S11=70;\rATDT*22#;\r");
        ClosePort();
    }
}

TEST_F(ModemTest, PortThatCannotBeOpenedIsReportedAndTheCommandStillEchoed) {
    // Nothing creates this path in the test's folder, so opening it has to fail.
    setenv("KALVANO_COM1", (LockFolder + "/no-modem").c_str(), 1);
    MoveCursor(5, 10);
    StartModem();
    EXPECT_EQ(Row(10), "    Can't open comport");
    EXPECT_EQ(Row(2), "ATM1 S11=70;");
    // The message starts at column 5 and is 18 characters long, which leaves the cursor at 23; the
    // echo on row 2 must not move it.
    EXPECT_EQ(CursorColumn(), 23);
    EXPECT_EQ(CursorRow(), 10);
}

}   // namespace
