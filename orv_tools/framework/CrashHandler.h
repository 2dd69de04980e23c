#pragma once

#include <QString>

#include <cstdint>

// Crash dumps and the relaunch after a crash. installCrashHandler prepares everything at
// start-up, so that the signal handler only makes async-signal-safe system calls: on SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT or SIGSYS (uncaught exceptions and pure virtual calls end in
// SIGABRT) it writes one dump file into the crash folder, starts the executable again (its
// path, read from /proc/self/exe at installation, as the program name) with the single
// argument "--report-crash", and then lets the signal take its default action.
//
// A dump is no minidump and holds no memory contents. It is named "crash-<time>-<pid>.dmp"
// (a "-<n>" before ".dmp" when that name exists) and holds, in this order:
// - a CrashDumpHeader in the host's byte order;
// - the line "backtrace", then one line per stack frame of the crashed thread;
// - the line "maps", then the text of /proc/self/maps.

struct CrashDumpHeader
{
    static constexpr char expectedMagic[8] = {'O', 'R', 'V', 'C', 'R', 'A', 'S', 'H'};
    static constexpr std::uint32_t currentVersion = 1;

    char magic[8];
    std::uint32_t version;
    std::int32_t signal;
    // The faulting address for SIGSEGV, SIGBUS, SIGILL and SIGFPE; 0 for the others.
    std::uint64_t address;
    std::int32_t pid;
    std::uint32_t reserved;
    // Seconds since 1970-01-01 UTC.
    std::int64_t time;
    // Instruction and stack pointer of the crashed thread; 0 where the platform is not known.
    std::uint64_t instructionPointer;
    std::uint64_t stackPointer;
};
static_assert(sizeof(CrashDumpHeader) == 56);

// <temp>/<application name in lower case>-crashlogs-<uid>: per user, because the
// temporary folder is shared.
QString crashLogDirectory();

// Whether the folder is a real folder (no link) of this user; only such a folder is written
// to or read from.
bool isPrivateCrashFolder(const QString& folder);

// Creates the crash folder (mode 0700) and installs the handler; called once per process. A
// folder that is a link or belongs to another user is refused: logged, and no handler.
void installCrashHandler();
