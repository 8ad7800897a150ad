// SPDX-License-Identifier: MIT
#include "platform/serial_device.h"

#include "platform/exit_chain.h"
#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* StandardDevices[4] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
constexpr const char* DeviceVariables[4] = {"KALVANO_COM1", "KALVANO_COM2", "KALVANO_COM3", "KALVANO_COM4"};

// The original polled the UART 32,767 times for clear to send: about this long.
constexpr long SendBoundNanoseconds = 30'000'000;
constexpr long PollNanoseconds = 1'000'000;

// Bytes taken from the device per drain at most, so a flood cannot hold us.
constexpr int DrainGulps = 64;
constexpr int DrainGulpSize = 512;

// BIOS line code bits 7-5.
struct LineSpeed {
    int Baud;
    speed_t Speed;
};
constexpr LineSpeed LineSpeeds[8] = {
    {110, B110}, {150, B150}, {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600},
};
// BIOS line code bits 1-0.
constexpr tcflag_t DataSizes[4] = {CS5, CS6, CS7, CS8};

struct HeldDevice {
    int Fd = -1;
    bool Terminal = false;
    termios Saved{};
    std::string LockPath;   // empty when we hold no lock
};

// For a crash: what ReleaseSerialDevice needs, in plain memory.
struct CrashCopy {
    volatile int Fd = -1;
    volatile bool Terminal = false;
    termios Saved{};
    char LockPath[256] = "";
    bool Chained = false;   // the crash handler is in the chain
};

struct SerialState {
    HeldDevice Device;
    CrashCopy Crash;
    std::string LockDirectory = "/run/lock";
    ModemLineReader LineReader = nullptr;
    ModemControlWriter ControlWriter = nullptr;
};
SerialState Serial;

long long MonotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

void SleepBriefly() {
    timespec t{0, PollNanoseconds};
    nanosleep(&t, nullptr);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The owner of a lock file: HDB's ten ASCII digits, or the older binary int.
// 0 when the content names nobody, -1 when the file cannot be read.
pid_t LockOwner(const std::string& path) {
    // Never waited for: a FIFO planted in the shared lock folder must not hold the start.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    char text[32] = {};
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n < 0) return -1;
    if (n == static_cast<ssize_t>(sizeof(int))) {
        int binary;
        std::memcpy(&binary, text, sizeof binary);
        return binary > 0 ? binary : 0;
    }
    long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

enum class LockResult { Taken, Busy, NoLocking };

bool WriteLockFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char text[16];
    int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    bool written = write(fd, text, length) == length;
    close(fd);
    if (!written) unlink(path.c_str());
    return written;
}

// Named after the device itself, so that a link such as /dev/modem and the
// device it points to share one lock.
std::string LockPathFor(const std::string& devicePath) {
    char* real = realpath(devicePath.c_str(), nullptr);
    std::string name = BaseName(real ? real : devicePath);
    std::free(real);
    return Serial.LockDirectory + "/LCK.." + name;
}

// owner: the live process that holds the lock when it is Busy (-1 when its
// file cannot be read).
LockResult TakeLock(const std::string& devicePath, pid_t& owner) {
    std::string path = LockPathFor(devicePath);
    owner = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (WriteLockFile(path)) {
            Serial.Device.LockPath = path;
            return LockResult::Taken;
        }
        if (errno != EEXIST) return LockResult::NoLocking;   // no lock directory we may write
        owner = LockOwner(path);
        if (owner == getpid()) {
            Serial.Device.LockPath = path;
            return LockResult::Taken;
        }
        if (owner < 0 || ProcessAlive(owner)) return LockResult::Busy;
        unlink(path.c_str());   // stale: its process is gone
    }
    return LockResult::Busy;
}

// Why the port's device could not be taken, for standard error at the end.
void NoteRefusal(int port, const std::string& path, const std::string& why) {
    NoteAtExit("kalvano: COM" + std::to_string(port) + ": " + path + " " + why);
}

std::string LockedBy(pid_t owner) {
    return owner > 0 ? "is locked by process " + std::to_string(owner) : "is locked (its lock file cannot be read)";
}

// The device for this process alone, as other serial programs take it: an
// exclusive flock that a program of the same habits cannot take beside it,
// and the terminal's exclusive mode, which refuses every later open.
bool TakeDeviceForItself(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) return false;
    ioctl(fd, TIOCEXCL);
    return true;
}

// Runs inside a crash signal's handler. Calls: ioctl(2), tcsetattr(3), unlink(2).
void ReleaseAfterCrash() {
    int fd = Serial.Crash.Fd;
    if (fd >= 0 && Serial.Crash.Terminal) {
        int lines = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd, TIOCMBIC, &lines);
        tcsetattr(fd, TCSANOW, &Serial.Crash.Saved);
        ioctl(fd, TIOCNXCL);
    }
    if (Serial.Crash.LockPath[0] != '\0') unlink(Serial.Crash.LockPath);
}

// Copies what a crash would have to let go of, so the handler reads no string.
void KeepForCrash() {
    if (!Serial.Crash.Chained) AddCrashHandler(ReleaseAfterCrash);
    Serial.Crash.Chained = true;
    Serial.Crash.Fd = -1;
    Serial.Crash.Saved = Serial.Device.Saved;
    Serial.Crash.Terminal = Serial.Device.Terminal;
    if (Serial.Device.LockPath.size() < sizeof Serial.Crash.LockPath)
        std::memcpy(Serial.Crash.LockPath, Serial.Device.LockPath.c_str(), Serial.Device.LockPath.size() + 1);
    else
        Serial.Crash.LockPath[0] = '\0';
    Serial.Crash.Fd = Serial.Device.Fd;
}

void RemoveLock() {
    Serial.Crash.LockPath[0] = '\0';
    if (Serial.Device.LockPath.empty()) return;
    unlink(Serial.Device.LockPath.c_str());
    Serial.Device.LockPath.clear();
}

ModemLines DeviceModemLines() {
    int lines = 0;
    if (ioctl(Serial.Device.Fd, TIOCMGET, &lines) == 0)
        return (lines & TIOCM_CTS) ? ModemLines::ClearToSend : ModemLines::NotClear;
    // A pty, a file or a FIFO has no modem lines: nothing to wait for.
    if (errno == ENOTTY || errno == EINVAL) return ModemLines::NoModemLines;
    return ModemLines::NotClear;
}

ModemLines ReadModemLines() { return Serial.LineReader ? Serial.LineReader() : DeviceModemLines(); }

void SetModemControl(ModemControl change) {
    if (Serial.ControlWriter) {
        Serial.ControlWriter(change);
        return;
    }
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(Serial.Device.Fd, change == ModemControl::RaiseDtrRts ? TIOCMBIS : TIOCMBIC, &lines);
}

}   // namespace

std::string SerialDevicePath(int port) {
    if (port < 1 || port > 4) return "";
    const char* chosen = std::getenv(DeviceVariables[port - 1]);
    return chosen && *chosen ? chosen : StandardDevices[port - 1];
}

bool SerialDevicePresent(int port) {
    std::string path = SerialDevicePath(port);
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

DeviceAttach AttachSerialDevice(int port) {
    ReleaseSerialDevice();
    std::string path = SerialDevicePath(port);
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return DeviceAttach::Unavailable;

    if (S_ISREG(st.st_mode)) {
        // Appended to, never overwritten.
        // Without waiting, should the file have become a FIFO since.
        Serial.Device.Fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        return Serial.Device.Fd < 0 ? DeviceAttach::Unavailable : DeviceAttach::NotTerminal;
    }
    pid_t owner = 0;
    if (S_ISCHR(st.st_mode) && TakeLock(path, owner) == LockResult::Busy) {
        NoteRefusal(port, path, LockedBy(owner));
        return DeviceAttach::Unavailable;
    }

    // Read and write, and never blocking: a FIFO opens without a peer this way.
    Serial.Device.Fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Serial.Device.Fd < 0) {
        if (errno == EBUSY) NoteRefusal(port, path, "is in use by another program");
        RemoveLock();
        return DeviceAttach::Unavailable;
    }
    if (isatty(Serial.Device.Fd) && !TakeDeviceForItself(Serial.Device.Fd)) {
        NoteRefusal(port, path, "is in use by another program");
        close(Serial.Device.Fd);
        Serial.Device.Fd = -1;
        RemoveLock();
        return DeviceAttach::Unavailable;
    }
    Serial.Device.Terminal = tcgetattr(Serial.Device.Fd, &Serial.Device.Saved) == 0;
    if (!Serial.Device.Terminal) RemoveLock();
    KeepForCrash();
    return Serial.Device.Terminal ? DeviceAttach::Terminal : DeviceAttach::NotTerminal;
}

void ReleaseSerialDevice() {
    if (Serial.Device.Fd < 0) return;
    Serial.Crash.Fd = -1;
    if (Serial.Device.Terminal) {
        SetModemControl(ModemControl::DropDtrRts);
        tcsetattr(Serial.Device.Fd, TCSANOW, &Serial.Device.Saved);
        ioctl(Serial.Device.Fd, TIOCNXCL);
    }
    close(Serial.Device.Fd);
    Serial.Device.Fd = -1;
    Serial.Device.Terminal = false;
    RemoveLock();
}

bool SerialDeviceHeld() { return Serial.Device.Fd >= 0; }

LineFormat LineFormatOf(uint8_t lineCode) {
    static constexpr char Parities[4] = {'N', 'O', 'N', 'E'};
    return {LineSpeeds[lineCode >> 5].Baud, 5 + (lineCode & 0x03), Parities[(lineCode >> 3) & 0x03],
            (lineCode & 0x04) ? 2 : 1};
}

bool SetSerialLine(uint8_t lineCode) {
    if (Serial.Device.Fd < 0 || !Serial.Device.Terminal) return false;
    LineFormat format = LineFormatOf(lineCode);
    termios t = Serial.Device.Saved;
    cfmakeraw(&t);
    cfsetispeed(&t, LineSpeeds[lineCode >> 5].Speed);
    cfsetospeed(&t, LineSpeeds[lineCode >> 5].Speed);
    // The handshake is ours (SendByte waits for CTS), so no flow control by the driver.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= DataSizes[format.DataBits - 5] | CLOCAL | CREAD;
    if (format.Parity == 'O') t.c_cflag |= PARENB | PARODD;
    if (format.Parity == 'E') t.c_cflag |= PARENB;
    if (format.StopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(Serial.Device.Fd, TCSANOW, &t) != 0) return false;
    tcflush(Serial.Device.Fd, TCIFLUSH);
    return true;
}

bool TransmitSerialByte(uint8_t b) {
    if (Serial.Device.Fd < 0) return false;
    long long deadline = MonotonicNanoseconds() + SendBoundNanoseconds;
    SetModemControl(ModemControl::RaiseDtrRts);
    while (ReadModemLines() == ModemLines::NotClear) {
        if (MonotonicNanoseconds() >= deadline) return false;
        SleepBriefly();
    }
    for (;;) {
        ssize_t n = write(Serial.Device.Fd, &b, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        if (MonotonicNanoseconds() >= deadline) return false;   // output full and not moving
        SleepBriefly();
    }
    if (Serial.Device.Terminal) {
        while (tcdrain(Serial.Device.Fd) != 0 && errno == EINTR) {
        }
    }
    return true;
}

void DrainSerialInput(void (*store)(uint8_t)) {
    if (Serial.Device.Fd < 0 || !Serial.Device.Terminal) return;
    uint8_t gulp[DrainGulpSize];
    for (int i = 0; i < DrainGulps; ++i) {
        ssize_t n = read(Serial.Device.Fd, gulp, sizeof gulp);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t k = 0; k < n; ++k) store(gulp[k]);
    }
}

void SetModemLineReader(ModemLineReader reader) { Serial.LineReader = reader; }

void SetModemControlWriter(ModemControlWriter writer) { Serial.ControlWriter = writer; }

void SetLockDirectory(const std::string& path) { Serial.LockDirectory = path; }
