// SPDX-License-Identifier: MIT
#include "platform/serial_device.h"

#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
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

HeldDevice Device;
// For a crash: what ReleaseSerialDevice needs, in plain memory.
volatile int CrashFd = -1;
volatile bool CrashTerminal = false;
termios CrashSaved{};
char CrashLockPath[256] = "";
std::string LockDirectory = "/run/lock";
ModemLineReader LineReader = nullptr;
ModemControlWriter ControlWriter = nullptr;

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
    return LockDirectory + "/LCK.." + name;
}

LockResult TakeLock(const std::string& devicePath) {
    std::string path = LockPathFor(devicePath);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (WriteLockFile(path)) {
            Device.LockPath = path;
            return LockResult::Taken;
        }
        if (errno != EEXIST) return LockResult::NoLocking;   // no lock directory we may write
        pid_t owner = LockOwner(path);
        if (owner == getpid()) {
            Device.LockPath = path;
            return LockResult::Taken;
        }
        if (owner < 0 || ProcessAlive(owner)) return LockResult::Busy;
        unlink(path.c_str());   // stale: its process is gone
    }
    return LockResult::Busy;
}

// Runs inside a crash signal's handler. Calls: ioctl(2), tcsetattr(3), unlink(2).
void ReleaseAfterCrash() {
    int fd = CrashFd;
    if (fd >= 0 && CrashTerminal) {
        int lines = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd, TIOCMBIC, &lines);
        tcsetattr(fd, TCSANOW, &CrashSaved);
    }
    if (CrashLockPath[0] != '\0') unlink(CrashLockPath);
}

// Copies what a crash would have to let go of, so the handler reads no string.
void KeepForCrash() {
    static bool chained = false;
    if (!chained) AddCrashHandler(ReleaseAfterCrash);
    chained = true;
    CrashFd = -1;
    CrashSaved = Device.Saved;
    CrashTerminal = Device.Terminal;
    if (Device.LockPath.size() < sizeof CrashLockPath)
        std::memcpy(CrashLockPath, Device.LockPath.c_str(), Device.LockPath.size() + 1);
    else
        CrashLockPath[0] = '\0';
    CrashFd = Device.Fd;
}

void RemoveLock() {
    CrashLockPath[0] = '\0';
    if (Device.LockPath.empty()) return;
    unlink(Device.LockPath.c_str());
    Device.LockPath.clear();
}

ModemLines DeviceModemLines() {
    int lines = 0;
    if (ioctl(Device.Fd, TIOCMGET, &lines) == 0)
        return (lines & TIOCM_CTS) ? ModemLines::ClearToSend : ModemLines::NotClear;
    // A pty, a file or a FIFO has no modem lines: nothing to wait for.
    if (errno == ENOTTY || errno == EINVAL) return ModemLines::NoModemLines;
    return ModemLines::NotClear;
}

ModemLines ReadModemLines() { return LineReader ? LineReader() : DeviceModemLines(); }

void SetModemControl(ModemControl change) {
    if (ControlWriter) {
        ControlWriter(change);
        return;
    }
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(Device.Fd, change == ModemControl::RaiseDtrRts ? TIOCMBIS : TIOCMBIC, &lines);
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
        Device.Fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        return Device.Fd < 0 ? DeviceAttach::Unavailable : DeviceAttach::NotTerminal;
    }
    if (S_ISCHR(st.st_mode) && TakeLock(path) == LockResult::Busy) return DeviceAttach::Unavailable;

    // Read and write, and never blocking: a FIFO opens without a peer this way.
    Device.Fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Device.Fd < 0) {
        RemoveLock();
        return DeviceAttach::Unavailable;
    }
    Device.Terminal = tcgetattr(Device.Fd, &Device.Saved) == 0;
    if (!Device.Terminal) RemoveLock();
    KeepForCrash();
    return Device.Terminal ? DeviceAttach::Terminal : DeviceAttach::NotTerminal;
}

void ReleaseSerialDevice() {
    if (Device.Fd < 0) return;
    CrashFd = -1;
    if (Device.Terminal) {
        SetModemControl(ModemControl::DropDtrRts);
        tcsetattr(Device.Fd, TCSANOW, &Device.Saved);
    }
    close(Device.Fd);
    Device.Fd = -1;
    Device.Terminal = false;
    RemoveLock();
}

bool SerialDeviceHeld() { return Device.Fd >= 0; }

LineFormat LineFormatOf(uint8_t lineCode) {
    static constexpr char Parities[4] = {'N', 'O', 'N', 'E'};
    return {LineSpeeds[lineCode >> 5].Baud, 5 + (lineCode & 0x03), Parities[(lineCode >> 3) & 0x03],
            (lineCode & 0x04) ? 2 : 1};
}

bool SetSerialLine(uint8_t lineCode) {
    if (Device.Fd < 0 || !Device.Terminal) return false;
    LineFormat format = LineFormatOf(lineCode);
    termios t = Device.Saved;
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
    if (tcsetattr(Device.Fd, TCSANOW, &t) != 0) return false;
    tcflush(Device.Fd, TCIFLUSH);
    return true;
}

bool TransmitSerialByte(uint8_t b) {
    if (Device.Fd < 0) return false;
    long long deadline = MonotonicNanoseconds() + SendBoundNanoseconds;
    SetModemControl(ModemControl::RaiseDtrRts);
    while (ReadModemLines() == ModemLines::NotClear) {
        if (MonotonicNanoseconds() >= deadline) return false;
        SleepBriefly();
    }
    for (;;) {
        ssize_t n = write(Device.Fd, &b, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        if (MonotonicNanoseconds() >= deadline) return false;   // output full and not moving
        SleepBriefly();
    }
    if (Device.Terminal) {
        while (tcdrain(Device.Fd) != 0 && errno == EINTR) {
        }
    }
    return true;
}

void DrainSerialInput(void (*store)(uint8_t)) {
    if (Device.Fd < 0 || !Device.Terminal) return;
    uint8_t gulp[DrainGulpSize];
    for (int i = 0; i < DrainGulps; ++i) {
        ssize_t n = read(Device.Fd, gulp, sizeof gulp);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t k = 0; k < n; ++k) store(gulp[k]);
    }
}

void SetModemLineReader(ModemLineReader reader) { LineReader = reader; }

void SetModemControlWriter(ModemControlWriter writer) { ControlWriter = writer; }

void SetLockDirectory(const std::string& path) { LockDirectory = path; }
