#include "platform/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"

PrinterOutput Lpt1;

namespace {

constexpr int ErrorFileNotOpen = 103;
constexpr int ErrorDeviceWriteFault = 160;   // the spooler did not take the job
constexpr char FormFeed = 0x0C;
constexpr char DeviceVariable[] = "KALVANO_LPT1";

const char* DevicePath() {
    const char* path = std::getenv(DeviceVariable);
    return (path != nullptr && *path != '\0') ? path : nullptr;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// In the child: the job on standard input, the command's own talk (its request
// id, its complaints) kept off the program's terminal.
[[noreturn]] void RunSpoolerCommand(int jobInput) {
    if (jobInput == STDIN_FILENO)
        fcntl(jobInput, F_SETFD, 0);
    else
        dup2(jobInput, STDIN_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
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

// Hands one job to the spooler and waits for its command to finish.
int SubmitJob(std::string_view job) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return ErrorDeviceWriteFault;
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return ErrorDeviceWriteFault;
    }
    if (child == 0) RunSpoolerCommand(pipeEnds[0]);
    close(pipeEnds[0]);
    // A command that gives up early closes the pipe: that is its failure to
    // report, not a signal that ends the program.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    int error = 0;
    bool sent = WriteAll(pipeEnds[1], job, error);
    close(pipeEnds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = WaitForChild(child);
    bool taken = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return (sent && taken) ? 0 : ErrorDeviceWriteFault;
}

int OpenDevice(PrinterOutput& printer, const char* path) {
    // Not blocking on the open, so a FIFO nobody reads is refused, not waited for.
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return DosErrorFromErrno(errno, true);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    printer.DeviceHandle = fd;
    printer.Open = true;
    return 0;
}

int SendToSpooler(PrinterOutput& printer, std::string_view bytes) {
    for (size_t feed = bytes.find(FormFeed); feed != std::string_view::npos; feed = bytes.find(FormFeed)) {
        printer.Job.append(bytes.substr(0, feed + 1));
        bytes.remove_prefix(feed + 1);
        int result = SubmitJob(printer.Job);
        printer.Job.clear();
        if (result != 0) return result;
    }
    printer.Job.append(bytes);
    return 0;
}

}  // namespace

int OpenPrinter(PrinterOutput& printer) {
    if (printer.Open) ClosePrinter(printer);
    printer.Job.clear();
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
    } else if (!printer.Job.empty()) {
        result = SubmitJob(printer.Job);
    }
    printer.DeviceHandle = -1;
    printer.Job.clear();
    printer.Open = false;
    return result;
}
