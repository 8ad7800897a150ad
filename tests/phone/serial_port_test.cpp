// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "phone/modem.h"
#include "phone/serial_port.h"
#include "phone_test.h"
#include "platform/exit_chain.h"
#include "platform/signals.h"
#include "platform/serial_device.h"
#include "support/screen_test.h"

namespace {

// The four line parameters as a caller gives them, and the one byte they must pack into.
struct LineCodeCase {
    int Baud;
    char Parity;
    int DataBits;
    int StopBits;
    uint8_t Code;
};

// The byte holds the rate in its top three bits, then two bits of parity, one for the stop bits
// and two for the data bits. So 110 baud, even, 7 data bits and 2 stop bits is 000 11 1 10, or
// 0x1E. The parity letter may be in either case.
TEST(LineCode, FollowsTheBiosRulesForEveryParameter) {
    const LineCodeCase cases[] = {
        {1200, 'N', 8, 1, 0x83}, {300, 'N', 8, 1, 0x43}, {19200, 'N', 8, 1, 0xE3},   // unknown rate: 9600
        {0, 'N', 8, 1, 0xE3},    {110, 'E', 7, 2, 0x1E}, {2400, 'e', 8, 1, 0xBB},  {4800, 'O', 8, 1, 0xCB},
        {600, 'o', 7, 1, 0x6A},  {150, 'X', 5, 0, 0x23},   // unknown parity: none; 5 data bits: 8
        {9600, 'n', 6, 3, 0xE3},                           // 3 stop bits: 1
    };
    for (const LineCodeCase& c : cases)
        EXPECT_EQ(LineCode(c.Baud, c.Parity, c.DataBits, c.StopBits), c.Code)
            << c.Baud << " " << c.Parity << c.DataBits << c.StopBits;
}

// --- the ring buffer -------------------------------------------------------

// A port record of the test's own, empty.
class ReceiveBuffer : public ::testing::Test {
protected:
    SerialPortState Port{};
};

TEST_F(ReceiveBuffer, HoldsAtMost4095BytesThenSetsOverflowWithoutAdvancing) {
    for (int i = 0; i < ReceiveBufferSize - 1; ++i) StoreReceivedByte(Port, static_cast<uint8_t>(i));
    EXPECT_FALSE(Port.Overflow);
    EXPECT_EQ(Port.Head, 4095);
    EXPECT_EQ(Port.StoredCount, 4095);
    EXPECT_EQ(Port.HighWater, 4095);

    StoreReceivedByte(Port, 0xAA);
    EXPECT_TRUE(Port.Overflow);
    EXPECT_EQ(Port.Head, 4095);
    EXPECT_EQ(Port.StoredCount, 4095);
    EXPECT_EQ(Port.Receive[4095], 0xAA);   // the free slot, overwritten by the next one
    StoreReceivedByte(Port, 0xBB);
    EXPECT_EQ(Port.Receive[4095], 0xBB);
    EXPECT_EQ(Port.Head, 4095);
}

TEST_F(ReceiveBuffer, HeadWrapsFromTheLastSlotToTheFirst) {
    Port.Tail = 10;
    Port.Head = 4094;
    StoreReceivedByte(Port, 'a');
    StoreReceivedByte(Port, 'b');
    StoreReceivedByte(Port, 'c');
    EXPECT_EQ(Port.Head, 1);
    EXPECT_EQ(Port.Receive[4095], 'b');
    EXPECT_EQ(Port.Receive[0], 'c');
    EXPECT_FALSE(Port.Overflow);

    Port.Head = 9;   // one short of the tail: full
    StoreReceivedByte(Port, 'd');
    EXPECT_TRUE(Port.Overflow);
    EXPECT_EQ(Port.Head, 9);
}

// --- the device --------------------------------------------------------------

std::string LockPathFor(const std::string& folder, const std::string& device) {
    // Only the last part of the path counts, so /dev/pts/3 gives LCK..3. A name without a slash is
    // used whole, since npos + 1 is 0.
    return folder + "/LCK.." + device.substr(device.find_last_of('/') + 1);
}

// The lock text is the process number right-aligned in ten columns plus a newline: 11 bytes, which
// fit in the 16 with the closing zero.
std::string HdbLock(long pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

termios SlaveSettings(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return t;
}

using SerialPortTest = PhoneTest;

// The reverse of LineCode, but it accepts more: 0x30 is 001 10 0 00, so 150 baud, no parity, one
// stop bit and 5 data bits, a length LineCode replaces with 8.
TEST(LineFormatOf, DecodesEveryFieldOfTheLineCode) {
    struct Case {
        uint8_t Code;
        LineFormat Format;
    } cases
        [] =
            {
                {0x83, {1200, 8, 'N', 1}}, {0x43, {300, 8, 'N', 1}},  {0xE3, {9600, 8, 'N', 1}},
                {0x1E, {110, 7, 'E', 2}},  {0xCB, {4800, 8, 'O', 1}}, {0x30, {150, 5, 'N', 1}},
                {0x51, {300, 6, 'N', 1}},   // parity bits 10: none, as the BIOS has it
            };
    for (const Case& c : cases) {
        LineFormat f = LineFormatOf(c.Code);
        // The cast makes a failure print the code as a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(f.Baud, c.Format.Baud) << int(c.Code);
        EXPECT_EQ(f.DataBits, c.Format.DataBits) << int(c.Code);
        EXPECT_EQ(f.Parity, c.Format.Parity) << int(c.Code);
        EXPECT_EQ(f.StopBits, c.Format.StopBits) << int(c.Code);
    }
}

// A pty keeps the speed, the stop bits and the odd-parity flag it is given (it
// forces 8 data bits and no parity enable), so those are what can be seen here.
TEST_F(SerialPortTest, OpensTheDeviceRawAndLocalAtTheLineFormatAsked) {
    struct Case {
        int Baud;
        char Parity;
        int DataBits, StopBits;
        speed_t Speed;
        // Even parity leaves no trace in these flags, so the second case expects CSTOPB alone.
        tcflag_t OddAndStop;
    } cases[] = {
        {1200, 'N', 8, 1, B1200, 0},
        {300, 'E', 7, 2, B300, CSTOPB},
        {19200, 'o', 8, 1, B9600, PARODD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Baud);
        // There is no close between the cases, so the second and third also show that a reopen
        // applies its new format.
        ASSERT_TRUE(OpenPort(1, c.Baud, c.Parity, c.DataBits, c.StopBits));
        termios t = SlaveSettings(Modem.Slave);
        EXPECT_EQ(cfgetospeed(&t), c.Speed);
        EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB), c.OddAndStop);
        // CLOCAL makes the line usable without a carrier, which a modem does not have before a
        // call.
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        // Without these the terminal would hold input until a line end, echo it back to the modem
        // or turn certain bytes into signals.
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(t.c_oflag & OPOST);
        // Flow control bytes and carriage returns from the modem have to arrive as data, not be
        // swallowed or changed into newlines.
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
    }
}

TEST_F(SerialPortTest, ClosingRestoresTheDeviceSettingsAndRemovesTheLock) {
    termios cooked = SlaveSettings(Modem.Slave);
    cooked.c_lflag |= ICANON | ECHO;
    cooked.c_oflag |= OPOST | ONLCR;
    cfsetospeed(&cooked, B2400);
    cfsetispeed(&cooked, B2400);
    ASSERT_EQ(tcsetattr(Modem.Slave, TCSANOW, &cooked), 0);
    std::string lock = LockPathFor(LockFolder, Modem.SlavePath);

    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    EXPECT_TRUE(SerialPort().Open);
    EXPECT_EQ(ReadFileBytes(lock), HdbLock(getpid()));

    ClosePort();
    EXPECT_FALSE(SerialPort().Open);
    termios after = SlaveSettings(Modem.Slave);
    EXPECT_EQ(cfgetospeed(&after), B2400);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(after.c_oflag & ONLCR, static_cast<tcflag_t>(ONLCR));
    EXPECT_NE(access(lock.c_str(), F_OK), 0);
    ClosePort();   // a closed port: nothing happens
}

TEST_F(SerialPortTest, ReopeningAnOpenPortHoldsOneDeviceAndOneLock) {
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    ASSERT_TRUE(OpenPort(1, 300, 'N', 8, 1));
    termios t = SlaveSettings(Modem.Slave);
    EXPECT_EQ(cfgetospeed(&t), B300);
    SendByte('Z');
    EXPECT_EQ(Modem.Read(1), "Z");
    // One close is enough after two opens; opens are not counted.
    ClosePort();
    EXPECT_FALSE(SerialDeviceHeld());
    EXPECT_NE(access(LockPathFor(LockFolder, Modem.SlavePath).c_str(), F_OK), 0);
}

TEST_F(SerialPortTest, ComPortWithoutDeviceFallsBackToCom1) {
    PtyModem com2;
    setenv("KALVANO_COM2", com2.SlavePath.c_str(), 1);
    struct Case {
        int Port;
        int Used;
        PtyModem* Line;
    } cases[] = {
        {3, 1, &Modem},   // KALVANO_COM3 names a missing path
        {2, 2, &com2},
        {7, 1, &Modem},   // no such port at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Port);
        ASSERT_TRUE(OpenPort(c.Port, 1200, 'N', 8, 1));
        EXPECT_EQ(SerialPort().PortNumber, c.Used);
        SendByte('k');
        EXPECT_EQ(c.Line->Read(1), "k");
    }
}

TEST_F(SerialPortTest, StandardDeviceOfCom3MissingFallsBackToCom1) {
    if (access("/dev/ttyS2", F_OK) == 0) GTEST_SKIP() << "this machine has /dev/ttyS2";
    unsetenv("KALVANO_COM3");
    ASSERT_TRUE(OpenPort(3, 1200, 'N', 8, 1));
    EXPECT_EQ(SerialPort().PortNumber, 1);
}

TEST_F(SerialPortTest, NoDeviceAtAllMeansNoPortAndNothingSent) {
    setenv("KALVANO_COM1", (LockFolder + "/missing").c_str(), 1);
    EXPECT_FALSE(OpenPort(3, 1200, 'N', 8, 1));
    EXPECT_FALSE(SerialPort().DeviceKnown);
    SendByte('x');
    EXPECT_EQ(Row(1), "");   // no " ? " either: there is nothing to send to
}

TEST_F(SerialPortTest, LockOfALiveProcessIsRespectedAStaleOneRemoved) {
    // Makes a process number that no longer belongs to a running process. The waitpid below
    // matters, because a child that has ended still takes up its number until it is waited for.
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);

    // Process 1 runs as long as the system does, so it serves as the live owner.
    struct Case {
        const char* What;
        std::string Content;
        bool Opens;
    } cases[] = {
        {"live process", HdbLock(1), false},
        {"dead process", HdbLock(child), true},
        {"names nobody", "junk\n", true},
    };
    std::string lock = LockPathFor(LockFolder, Modem.SlavePath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteFileBytes(lock, c.Content);
        EXPECT_EQ(OpenPort(1, 1200, 'N', 8, 1), c.Opens);
        // A refused open must leave the other owner's lock text as it was; a successful one
        // replaces it with this process's number.
        EXPECT_EQ(ReadFileBytes(lock), c.Opens ? HdbLock(getpid()) : c.Content);
        SendByte('q');
        // After a refusal the byte must not reach the device either, since somebody else is using
        // it.
        EXPECT_EQ(Modem.ReadQuiet(), c.Opens ? "q" : "");
        ClosePort();
        // In the refused case the lock is not the program's, so ClosePort does not take it away
        // and the test has to.
        unlink(lock.c_str());
    }
}

// The lock is named after the device the link leads to. Named after the link it would be
// LCK..modem, and another program using the device by its own path would not be noticed.
TEST_F(SerialPortTest, LinkToTheDeviceSharesTheDevicesLock) {
    std::string link = LockFolder + "/modem";
    ASSERT_EQ(symlink(Modem.SlavePath.c_str(), link.c_str()), 0);
    setenv("KALVANO_COM1", link.c_str(), 1);
    std::string lock = LockPathFor(LockFolder, Modem.SlavePath);
    WriteFileBytes(lock, HdbLock(1));
    EXPECT_FALSE(OpenPort(1, 1200, 'N', 8, 1));
    unlink(lock.c_str());
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    EXPECT_EQ(ReadFileBytes(lock), HdbLock(getpid()));
}

// Whoever holds the port's device is named at the end, where the screen only
// said "Can't open comport".
TEST_F(SerialPortTest, APortThatCannotBeTakenSaysWhyAtTheEnd) {
    const std::string lock = LockPathFor(LockFolder, Modem.SlavePath);
    const std::string port = "kalvano: COM1: " + Modem.SlavePath;
    const struct {
        const char* What;
        std::function<int()> Hold;   // gives a descriptor to close afterwards, or -1
        std::string Note;
    } cases[] = {
        {"the UUCP lock of a live process", [&] { WriteFileBytes(lock, HdbLock(1)); return -1; },
         port + " is locked by process 1\n"},
        {"another program's flock on the device",
         [&] {
             int fd = open(Modem.SlavePath.c_str(), O_RDWR | O_NOCTTY);
             flock(fd, LOCK_EX);
             return fd;
         },
         port + " is in use by another program\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        int held = c.Hold();
        EXPECT_EXIT(
            {
                bool opened = OpenPort(1, 1200, 'N', 8, 1);
                EndProgram(opened ? 3 : 0);
            },
            ::testing::ExitedWithCode(0), "^" + c.Note + "$");
        if (held >= 0) close(held);
        unlink(lock.c_str());
    }
}

TEST_F(SerialPortTest, AnOpenPortHoldsItsDeviceForItself) {
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    int other = open(Modem.SlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);   // root opens it all the same
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "a second program of the same habits takes it";
    int exclusive = 0;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "later opens are not refused";
    ClosePort();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "the closed port still holds its device";
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(other);
}

// A missing lock folder must not keep the user off the line: the port opens and sends without a
// lock.
TEST_F(SerialPortTest, LockFolderThatCannotBeWrittenIsDoneWithout) {
    SetLockDirectory(LockFolder + "/not-there");
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    SendByte('w');
    EXPECT_EQ(Modem.Read(1), "w");
}

TEST_F(SerialPortTest, PathThatIsNoTerminalIsNoPortYetReceivesTheBytes) {
    std::string file = LockFolder + "/modem.txt";
    std::string fifo = LockFolder + "/modem.fifo";
    WriteFileBytes(file, "kept\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fifoReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);
    auto readFifo = [&] {
        char buffer[64];
        ssize_t n = read(fifoReader, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    };

    struct Case {
        std::string Path;
        std::function<std::string()> Received;
    } cases[] = {
        {file, [&] { return ReadFileBytes(file); }},
        {fifo, readFifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        setenv("KALVANO_COM1", c.Path.c_str(), 1);
        EXPECT_FALSE(OpenPort(1, 1200, 'N', 8, 1));
        EXPECT_FALSE(SerialPort().Open);
        SendByte('A');
        SendByte('T');
        std::string expected = c.Path == file ? "kept\nAT" : "AT";
        EXPECT_EQ(c.Received(), expected);
        EXPECT_EQ(Row(1), "");
    }
    close(fifoReader);
}

TEST_F(SerialPortTest, WhatTheModemSendsIsStoredAndAFloodOverflowsWithoutBlocking) {
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    Modem.Answer("OK\r\n");
    for (int i = 0; i < 200 && SerialPort().StoredCount < 4; ++i) {
        usleep(2000);
        ReceivePending();
    }
    EXPECT_EQ(SerialPort().StoredCount, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(SerialPort().Receive), 4), "OK\r\n");

    size_t flooded = 0;
    for (int i = 0; i < 500 && !SerialPort().Overflow; ++i) {
        flooded += Modem.Answer(std::string(1000, 'x'));
        usleep(1000);
        SendByte('.');
    }
    EXPECT_TRUE(SerialPort().Overflow);
    EXPECT_GE(flooded, 4096u);
    EXPECT_EQ(SerialPort().StoredCount, 4095);
    EXPECT_EQ(SerialPort().HighWater, 4095);
    EXPECT_EQ(SerialPort().Head, 4095);

    // A new open empties the buffer but keeps the counts.
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    EXPECT_EQ(SerialPort().Head, 0);
    EXPECT_EQ(SerialPort().Tail, 0);
    EXPECT_FALSE(SerialPort().Overflow);
    EXPECT_EQ(SerialPort().StoredCount, 4095);
    EXPECT_EQ(SerialPort().HighWater, 4095);
}

// These two stand in for the real modem lines, which a pty does not have, and answer the same at
// each call.
ModemLines NeverClear() { return ModemLines::NotClear; }
ModemLines AlwaysClear() { return ModemLines::ClearToSend; }

TEST_F(SerialPortTest, ClearToSendThatNeverComesDropsEachByteWithAMark) {
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    SetModemLineReader(NeverClear);
    HangUp();
    // HangUp sends six bytes and each gets its own " ? " mark. The echo puts the five visible
    // characters between them, and the last mark belongs to the carriage return.
    EXPECT_EQ(Row(2), " ? A ? T ? H ? 0 ? ; ?");
    EXPECT_EQ(Modem.ReadQuiet(), "");

    // The drop is decided anew for each byte, so the same open port sends normally once the lines
    // read clear.
    SetModemLineReader(AlwaysClear);
    HangUp();
    EXPECT_EQ(Row(2), "ATH0;");
    EXPECT_EQ(Modem.Read(6), "ATH0;\r");
}

// Kept outside the test because RecordControlChange is a plain function and can capture nothing.
std::vector<ModemControl> ControlChanges;
void RecordControlChange(ModemControl change) { ControlChanges.push_back(change); }

// A modem hangs up when DTR drops: every byte raises the lines first, and
// closing the port (also the close of a reopen) drops them.
TEST_F(SerialPortTest, EachByteRaisesDtrAndRtsAndClosingDropsThem) {
    // The list outlives a test run, so a repeated run would otherwise start with the old entries.
    ControlChanges.clear();
    SetModemControlWriter(RecordControlChange);
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    SendByte('A');
    SendByte('T');
    ASSERT_TRUE(OpenPort(1, 1200, 'N', 8, 1));
    ClosePort();
    // The port is already closed, so this call must not add a third drop to the list.
    ClosePort();
    // TearDown resets the line reader but not this writer, so the test has to take it out itself.
    SetModemControlWriter(nullptr);
    using enum ModemControl;
    // Two raises for A and T, one drop from the reopen and one from the first close. Opening alone
    // records nothing.
    EXPECT_EQ(ControlChanges, (std::vector<ModemControl>{RaiseDtrRts, RaiseDtrRts, DropDtrRts, DropDtrRts}));
    EXPECT_EQ(Modem.Read(2), "AT");
}

// --- the end of the program ----------------------------------------------------

TEST_F(SerialPortTest, EveryWayOutClosesThePort) {
    // Taken before any child runs. The children ask for 300 baud, even parity, 7 data bits and 2
    // stop bits, so settings not put back would differ in speed.
    termios before = SlaveSettings(Modem.Slave);
    std::string lock = LockPathFor(LockFolder, Modem.SlavePath);
    struct Case {
        const char* What;
        std::function<void()> End;
        int Code;
    } cases[] = {
        {"program end", [] { EndProgram(0); }, 0},
        {"run-time error", [] { EndProgram(101); }, 101},
        // The handler only notes the signal; the next wait ends the program.
        {"terminate signal",
         [] {
             InstallSignalHandlers();
             // raise returns here because the handler only makes a note; EndIfSignalled then ends
             // the program with 128 + 15 = 143.
             raise(SIGTERM);
             EndIfSignalled();
             _exit(99);
         },
         128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EXIT(
            {
                if (!OpenPort(1, 300, 'E', 7, 2) || access(lock.c_str(), F_OK) != 0) _exit(98);
                c.End();
            },
            ::testing::ExitedWithCode(c.Code), "");
        // The child has ended by now, so a lock file still there would be one it left behind.
        EXPECT_NE(access(lock.c_str(), F_OK), 0);
        termios after = SlaveSettings(Modem.Slave);
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
        EXPECT_EQ(after.c_cflag & (CSIZE | PARENB), before.c_cflag & (CSIZE | PARENB));
    }
}

// A crash runs no exit chain, yet the line is let go of before the default
// action: DTR dropped and the settings back, the lock file gone.
TEST_F(SerialPortTest, ACrashSignalLetsGoOfTheLineThenTakesItsDefaultAction) {
    termios before = SlaveSettings(Modem.Slave);
    std::string lock = LockPathFor(LockFolder, Modem.SlavePath);
    // The signals are raised artificially, so the child's memory is intact; what is tested is the
    // handler's work and the way the process ends.
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        // A signal's name in the trace tells which of the five rounds failed.
        SCOPED_TRACE(strsignal(crash));
        EXPECT_EXIT(
            {
                InstallSignalHandlers();
                if (!OpenPort(1, 300, 'E', 7, 2) || access(lock.c_str(), F_OK) != 0) _exit(98);
                raise(crash);
                _exit(99);
            },
            ::testing::KilledBySignal(crash), "");
        // KilledBySignal above accepts only a real death by that signal, not an exit with a code,
        // so the clean-up shown here must have happened inside the handler.
        EXPECT_NE(access(lock.c_str(), F_OK), 0);
        termios after = SlaveSettings(Modem.Slave);
        EXPECT_EQ(after.c_cflag & (CSIZE | PARENB), before.c_cflag & (CSIZE | PARENB));
    }
}

}   // namespace
