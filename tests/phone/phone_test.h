// SPDX-License-Identifier: MIT
// A pseudo-terminal standing in for the modem: the test holds the master side
// and reads what the program sends; the program opens the slave as COM1. Lock
// files go to a folder of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <string>

struct PtyModem {
    int Master = -1;
    int Slave = -1;   // held open too, so the line stays up when the program closes its side
    std::string SlavePath;

    PtyModem();
    ~PtyModem();
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    // What has arrived, waiting until there are count bytes (or 2 seconds passed).
    std::string Read(size_t count);
    // Everything that arrives until the line has been quiet for quietMs.
    std::string ReadQuiet(int quietMs = 30);
    // Writes as if the modem had sent it; returns the bytes the pty took.
    size_t Answer(const std::string& bytes);
};

// Every phone test: a headless screen, default settings, COM1 on the pty,
// COM2 to COM4 on missing paths, the serial layer fresh.
class PhoneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bytes of the command line the program sends for this text.
    std::string Sent(size_t count) { return Modem.Read(count); }

    PtyModem Modem;
    std::string LockFolder;
};
