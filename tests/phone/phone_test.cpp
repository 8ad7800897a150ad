// SPDX-License-Identifier: MIT
#include "phone_test.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "phone/modem.h"
#include "phone/requests.h"
#include "phone/serial_port.h"
#include "platform/serial_device.h"
#include "settings/settings.h"
#include "support/phone_fixture.h"
#include "support/screen_test.h"

// If a step fails, the constructor returns early with Slave still -1. It reports nothing itself:
// PhoneTest::SetUp checks Slave and stops the test.
PtyModem::PtyModem() {
    // O_NONBLOCK keeps the reads and writes below from hanging a test, and O_NOCTTY keeps the pty
    // from becoming the controlling terminal.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
    SlavePath = ptsname(Master);
    Slave = open(SlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    tcgetattr(Slave, &t);
    // A new pty echoes and translates characters; raw mode stops that, so bytes pass unchanged
    // even before the program has set up the line.
    cfmakeraw(&t);
    tcsetattr(Slave, TCSANOW, &t);
}

PtyModem::~PtyModem() {
    if (Slave >= 0) close(Slave);
    if (Master >= 0) close(Master);
}

// Only polls that find nothing count towards the limit, 200 of them at 10 ms each. Up to 256 bytes
// are taken at a time, so the result can be longer than count.
std::string PtyModem::Read(size_t count) {
    std::string got;
    for (int waited = 0; got.size() < count && waited < 2000;) {
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) {
            waited += 10;
            continue;
        }
        char buffer[256];
        ssize_t n = read(Master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// The quiet time starts again after each piece that arrives, so a steady stream is read to its
// end.
std::string PtyModem::ReadQuiet(int quietMs) {
    std::string got;
    for (;;) {
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, quietMs) <= 0) return got;
        char buffer[256];
        ssize_t n = read(Master, buffer, sizeof buffer);
        if (n <= 0) return got;
        got.append(buffer, static_cast<size_t>(n));
    }
}

// The master does not block, so a full pty ends the loop early and the result is less than the
// size of bytes.
size_t PtyModem::Answer(const std::string& bytes) {
    size_t taken = 0;
    while (taken < bytes.size()) {
        ssize_t n = write(Master, bytes.data() + taken, bytes.size() - taken);
        if (n <= 0) break;
        taken += static_cast<size_t>(n);
    }
    return taken;
}

void PhoneTest::SetUp() {
    ASSERT_GE(Modem.Slave, 0) << "no pseudo-terminal";
    ResetHeadlessScreen();
    char pattern[] = "/tmp/kalvano-locks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    LockFolder = pattern;
    SetLockDirectory(LockFolder);
    StartPhoneLink(Modem.SlavePath, LockFolder);
}

void PhoneTest::TearDown() {
    ClosePort();
    ReleaseSerialDevice();
    SetModemLineReader(nullptr);
    SetLockDirectory("/run/lock");
    ForgetComPorts();
    std::error_code ignored;
    std::filesystem::remove_all(LockFolder, ignored);
}
