// SPDX-License-Identifier: MIT
#include "platform/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/exit_chain.h"
#include "platform/files.h"

PrinterOutput Lpt1;

namespace {

constexpr int ErrorDeviceWriteFault = 160;   // the spooler did not take the job
constexpr char FormFeed = 0x0C;
constexpr char DeviceVariable[] = "KALVANO_LPT1";
constexpr int DefaultStallLimit = 30 * 1000;
// The spooler is sent whole blocks: a write a line would cost more than the
// conversion and the copying together.
constexpr size_t JobBlockBytes = 8 * 1024;

int StallLimit = DefaultStallLimit;

const char* DevicePath() {
    const char* path = std::getenv(DeviceVariable);
    return (path != nullptr && *path != '\0') ? path : nullptr;
}

// A reader that goes away is an error of the write (EPIPE), never a signal
// that ends the program with the terminal raw.
void IgnoreBrokenPipes() {
    static bool done = false;
    if (!done) {
        signal(SIGPIPE, SIG_IGN);
        done = true;
    }
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writes all the bytes to a non-blocking descriptor; a destination that takes
// no byte within the stall limit fails with ETIMEDOUT.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            int polled = poll(&ready, 1, StallLimit);
            if (polled < 0 && errno == EINTR) continue;
            if (polled == 0) {
                error = ETIMEDOUT;
                return false;
            }
            continue;   // writable, or an error that the next write gives
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Appends the UTF-8 form of code page 437 text; the control bytes (line ends,
// form feed) stay as they are. ASCII, most of any text, is copied a run at a time.
void AppendUtf8Text(std::string& text, std::string_view bytes) {
    while (!bytes.empty()) {
        size_t ascii = AsciiPrefixLength(bytes);
        text.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        if (bytes.empty()) return;
        char utf8[4];
        unsigned char byte = static_cast<unsigned char>(bytes.front());
        text.append(utf8, static_cast<size_t>(EncodeUtf8(Cp437ToUnicode[byte], utf8)));
        bytes.remove_prefix(1);
    }
}

// In the child: the job on standard input, the command's own talk kept off the
// program's terminal: its request id to nowhere, its complaints to a memory
// file, so that a refused job can say why when the program ends.
[[noreturn]] void RunSpoolerCommand(int jobInput, int complaints) {
    if (jobInput == STDIN_FILENO)
        fcntl(jobInput, F_SETFD, 0);
    else
        dup2(jobInput, STDIN_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(complaints >= 0 ? complaints : quiet, STDERR_FILENO);
    }
    closefrom(3);
    signal(SIGPIPE, SIG_DFL);
    char command[] = "lp";
    char silent[] = "-s";
    char* arguments[] = {command, silent, nullptr};
    execvp(command, arguments);
    _exit(127);
}

int WaitForChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

void CloseComplaints(PrinterOutput& printer) {
    if (printer.JobComplaints >= 0) close(printer.JobComplaints);
    printer.JobComplaints = -1;
}

// The first line the spooler's command wrote to its standard error.
std::string FirstComplaint(int complaints) {
    char text[256];
    ssize_t length = complaints >= 0 ? pread(complaints, text, sizeof text, 0) : -1;
    if (length <= 0) return "";
    std::string_view line(text, static_cast<size_t>(length));
    line = line.substr(0, line.find('\n'));
    return std::string(line);
}

// Why the spooler refused a job, for standard error when the program ends:
// the command's own words and how it ended.
void NoteRefusal(int status, int complaints) {
    std::string note = "kalvano: the printer's spooler (lp) did not take the job";
    std::string complaint = FirstComplaint(complaints);
    if (!complaint.empty()) note += ": " + complaint;
    if (status >= 0 && WIFEXITED(status))
        note += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    else if (status >= 0 && WIFSIGNALED(status))
        note += " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127 && complaint.empty())
        note += ": no lp command";
    NoteAtExit(note);
}

// Starts the spooler's command for a new job, its standard input a pipe.
int StartJob(PrinterOutput& printer) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return ErrorDeviceWriteFault;
    printer.JobComplaints = memfd_create("kalvano-lp", MFD_CLOEXEC);
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        CloseComplaints(printer);
        return ErrorDeviceWriteFault;
    }
    if (child == 0) RunSpoolerCommand(pipeEnds[0], printer.JobComplaints);
    close(pipeEnds[0]);
    SetNonBlocking(pipeEnds[1]);
    printer.JobHandle = pipeEnds[1];
    printer.JobProcess = child;
    return 0;
}

// Sends the bytes kept for the job; false when the spooler did not take them.
bool SendJobBlock(PrinterOutput& printer) {
    int error = 0;
    bool sent = WriteAll(printer.JobHandle, printer.JobBlock, error);
    printer.JobBlock.clear();
    return sent;
}

// Ends the job under way: the command has all of it and says whether it took
// it. A job that failed on the way is cut short, its command stopped.
int EndJob(PrinterOutput& printer, bool failed) {
    if (printer.JobHandle < 0) return 0;
    if (!failed && !SendJobBlock(printer)) failed = true;
    printer.JobBlock.clear();
    printer.JobBlock.shrink_to_fit();
    close(printer.JobHandle);
    if (failed) kill(printer.JobProcess, SIGTERM);
    int status = WaitForChild(printer.JobProcess);
    printer.JobHandle = -1;
    printer.JobProcess = -1;
    bool taken = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A job the program cut short was stopped by it: the command's end says nothing.
    if (!taken && !(failed && WIFSIGNALED(status))) NoteRefusal(status, printer.JobComplaints);
    CloseComplaints(printer);
    return (taken && !failed) ? 0 : ErrorDeviceWriteFault;
}

int StreamToJob(PrinterOutput& printer, std::string_view bytes) {
    if (bytes.empty()) return 0;
    if (printer.JobHandle < 0) {
        int started = StartJob(printer);
        if (started != 0) return started;
    }
    if (printer.JobBlock.capacity() < JobBlockBytes) printer.JobBlock.reserve(JobBlockBytes);
    while (!bytes.empty()) {
        size_t room = JobBlockBytes - std::min(printer.JobBlock.size(), JobBlockBytes);
        // at most 3 bytes of UTF-8 for each byte of code page 437
        size_t take = std::max<size_t>(room / 3, 1);
        if (take > bytes.size()) take = bytes.size();
        AppendUtf8Text(printer.JobBlock, bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (printer.JobBlock.size() + 3 > JobBlockBytes && !SendJobBlock(printer)) {
            EndJob(printer, true);
            return ErrorDeviceWriteFault;
        }
    }
    return 0;
}

int SendToSpooler(PrinterOutput& printer, std::string_view bytes) {
    for (size_t feed = bytes.find(FormFeed); feed != std::string_view::npos; feed = bytes.find(FormFeed)) {
        int result = StreamToJob(printer, bytes.substr(0, feed + 1));
        if (result == 0) result = EndJob(printer, false);
        if (result != 0) return result;
        bytes.remove_prefix(feed + 1);
    }
    return StreamToJob(printer, bytes);
}

int OpenDevice(PrinterOutput& printer, const char* path) {
    // Not blocking on the open, so a FIFO nobody reads is refused, not waited
    // for; nor on the writes, which wait for the device only as long as the
    // stall limit.
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return DosErrorFromErrno(errno, true);
    printer.DeviceHandle = fd;
    printer.Open = true;
    return 0;
}

}   // namespace

void SetPrinterStallLimit(int milliseconds) { StallLimit = milliseconds > 0 ? milliseconds : DefaultStallLimit; }

int OpenPrinter(PrinterOutput& printer) {
    if (printer.Open) ClosePrinter(printer);
    IgnoreBrokenPipes();
    if (const char* path = DevicePath()) return OpenDevice(printer, path);
    printer.Open = true;
    return 0;
}

int WritePrinter(PrinterOutput& printer, std::string_view bytes) {
    if (!printer.Open) return ErrorFileNotOpen;
    if (printer.DeviceHandle < 0) return SendToSpooler(printer, bytes);
    int error = 0;
    if (!WriteAll(printer.DeviceHandle, bytes, error)) return DosErrorFromErrno(error, true);
    return 0;
}

int ClosePrinter(PrinterOutput& printer) {
    if (!printer.Open) return ErrorFileNotOpen;
    int result = 0;
    if (printer.DeviceHandle >= 0) {
        if (close(printer.DeviceHandle) != 0 && errno != EINTR) result = DosErrorFromErrno(errno, true);
    } else {
        result = EndJob(printer, false);
    }
    printer.DeviceHandle = -1;
    printer.Open = false;
    return result;
}
