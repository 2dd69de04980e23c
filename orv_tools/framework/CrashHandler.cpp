/*
 * Writes a dump when a fatal signal arrives and starts the program again. installCrashHandler()
 * fills the static path buffers, loads the unwinder and sets up the stack before it installs
 * handleCrash(), which relies on all of them. On a signal, the first caller to set the handling
 * flag writes the dump and relaunches only if that succeeded. The signal is then raised again, so
 * the process still ends by it. Each early return during installation leaves the handler
 * uninstalled.
 */
#include "CrashHandler.h"

#include <GLogStream.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr size_t pathCapacity = 4096;
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS};
constexpr int maxFrames = 64;

// Everything the handler needs, prepared at installation: it may not allocate.
char executablePath[pathCapacity];
// Stored with a trailing '/', so the file name can be appended directly.
char dumpFolder[pathCapacity];
char reportCrashArgument[] = "--report-crash";
// The program's own path as its name, so that process lists and a second crash know it.
char* relaunchArguments[] = {executablePath, reportCrashArgument, nullptr};
// A stack overflow leaves no stack for the handler, so it runs on a stack of its own.
alignas(16) char alternateStack[256 * 1024];
// Set once and not reset: a second crash, in this or another thread, skips the dump and the
// relaunch.
std::atomic<bool> handling{false};

// write() may take only a part, so the loop goes on from where it stopped. An interrupted call is
// repeated; another failure drops the rest.
void writeAll(int fd, const void* bytes, size_t size)
{
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, p, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        p += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, strlen(text));
}

// Appends the decimal digits of the value; returns the new end.
char* appendNumber(char* out, char* end, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so 24 places are enough.
    char digits[24];
    int count = 0;
    // Runs at least once, so 0 gives "0". Digits come out lowest first: 120 is stored as 0, 2, 1
    // and copied backwards below.
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0 && out < end)
        *out++ = digits[--count];
    return out;
}

// Cuts the text at the end of the buffer and writes no terminator; the caller adds it.
char* appendText(char* out, char* end, const char* text)
{
    while (*text && out < end)
        *out++ = *text++;
    return out;
}

int createDumpFile(std::int64_t seconds, pid_t pid)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char path[pathCapacity + 64];
        // Keeps one byte back for the terminator.
        char* end = path + sizeof path - 1;
        char* p = appendText(path, end, dumpFolder);
        p = appendText(p, end, "crash-");
        p = appendNumber(p, end, std::uint64_t(seconds));
        p = appendText(p, end, "-");
        p = appendNumber(p, end, std::uint64_t(pid));
        if (attempt > 0) {
            p = appendText(p, end, "-");
            p = appendNumber(p, end, attempt);
        }
        p = appendText(p, end, ".dmp");
        *p = '\0';
        // O_EXCL makes an existing name fail with EEXIST, which leads to the next suffix: the
        // third try ends in "-2.dmp". A different error would not go away with a new name, so it
        // ends the search.
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void fillRegisters(CrashDumpHeader& header, const void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    // Without a context both registers keep the 0 from the header's initialisation.
    if (!uc)
        return;
#if defined(__x86_64__)
    header.instructionPointer = std::uint64_t(uc->uc_mcontext.gregs[REG_RIP]);
    header.stackPointer = std::uint64_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    header.instructionPointer = std::uint64_t(uc->uc_mcontext.pc);
    header.stackPointer = std::uint64_t(uc->uc_mcontext.sp);
#endif
}

bool writeDump(int signal, const siginfo_t* info, const void* context)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const pid_t pid = getpid();
    const int fd = createDumpFile(now.tv_sec, pid);
    if (fd < 0)
        return false;

    // Zeroed first, so reserved and fields that are not set below reach the file as 0.
    CrashDumpHeader header{};
    // The eight letters fill the array with no terminator, so it must not be read as a C string.
    memcpy(header.magic, CrashDumpHeader::expectedMagic, sizeof header.magic);
    header.version = CrashDumpHeader::currentVersion;
    header.signal = signal;
    // si_addr holds a fault address only for these signals; for SIGABRT the same storage has other
    // contents.
    const bool faultSignal = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    header.address = faultSignal && info ? std::uint64_t(reinterpret_cast<std::uintptr_t>(info->si_addr)) : 0;
    header.pid = pid;
    header.time = now.tv_sec;
    fillRegisters(header, context);
    writeAll(fd, &header, sizeof header);

    writeText(fd, "backtrace\n");
    void* frames[maxFrames];
    // This variant writes straight to the descriptor, while backtrace_symbols() would allocate its
    // result.
    backtrace_symbols_fd(frames, backtrace(frames, maxFrames), fd);

    writeText(fd, "maps\n");
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buffer[4096];
        ssize_t count;
        // An interrupted read gives -1 and is repeated without writing; 0 is the end of the file.
        while ((count = read(maps, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
            if (count > 0)
                writeAll(fd, buffer, size_t(count));
        }
        close(maps);
    }
    return close(fd) == 0;
}

void relaunch()
{
    // The child uses the parent's memory until execve() or _exit(), so it does as little as
    // possible in between.
    const pid_t child = vfork();
    if (child == 0) {
        // The crash signal is blocked while the handler runs, and a new program inherits the mask.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(executablePath, relaunchArguments, environ);
        // Reached only when execve() fails. _exit() skips the exit handlers and stream buffers,
        // which belong to the parent.
        _exit(127);
    }
}

void handleCrash(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // exchange() returns the old value, so just one caller sees false. A failed dump also prevents
    // the relaunch.
    if (!handling.exchange(true) && writeDump(signal, info, context))
        relaunch();
    errno = savedErrno;
    // SA_RESETHAND restored the default action; the signal stays pending until we return.
    raise(signal);
}

bool copyInto(char* buffer, const QByteArray& text)
{
    // The terminator needs a byte: 4095 bytes fit, 4096 do not.
    if (size_t(text.size()) >= pathCapacity)
        return false;
    memcpy(buffer, text.constData(), size_t(text.size()));
    buffer[text.size()] = '\0';
    return true;
}
} // namespace

QString crashLogDirectory()
{
    return QStringLiteral("%1/%2-crashlogs-%3")
        .arg(QDir::tempPath(), QCoreApplication::applicationName().toLower())
        .arg(uint(getuid()));
}

bool isPrivateCrashFolder(const QString& folder)
{
    // lstat() describes a link itself, so even a link to a proper folder fails the S_ISDIR test.
    struct stat status{};
    return lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == geteuid();
}

void installCrashHandler()
{
    const QString folder = crashLogDirectory();
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // EEXIST is the normal case after an earlier run; the check below decides whether that folder
    // may be used.
    if (mkdir(nativeFolder.constData(), 0700) != 0 && errno != EEXIST) {
        gWarning() << "No crash dumps: cannot create" << folder << strerror(errno);
        return;
    }
    if (!isPrivateCrashFolder(folder)) {
        gWarning() << "No crash dumps: the crash folder" << folder << "is a link or belongs to another user";
        return;
    }
    // Ours, so nobody else may read the dumps of earlier runs either.
    chmod(nativeFolder.constData(), 0700);

    const ssize_t length = readlink("/proc/self/exe", executablePath, pathCapacity - 1);
    // readlink() cuts a long path without an error, so a result that fills all 4095 bytes counts
    // as too long.
    if (length <= 0 || length >= ssize_t(pathCapacity) - 1 || !copyInto(dumpFolder, nativeFolder + '/')) {
        gWarning() << "No crash dumps: the executable or the crash folder has no usable path";
        return;
    }
    // readlink() writes no terminator.
    executablePath[length] = '\0';

    // The first call loads the unwinder, which allocates; later calls in the handler do not.
    void* frame = nullptr;
    backtrace(&frame, 1);

    // A stack set up before (by a sanitizer runtime) stays: its owner frees it later.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof alternateStack;
        sigaltstack(&stack, nullptr);
    }

    struct sigaction action{};
    action.sa_sigaction = handleCrash;
    // SA_SIGINFO selects the three-argument handler and SA_ONSTACK the separate stack. Without
    // SA_RESETHAND the raise() in handleCrash() would call the handler again instead of ending the
    // process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : crashSignals)
        sigaction(signal, &action, nullptr);
}
