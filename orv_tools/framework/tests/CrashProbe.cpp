// Installs the crash handler and crashes the way its argument names. Started again after a
// crash (with "--report-crash" in any place), it writes its whole argument vector, program
// name included, into relaunch.txt of the temporary folder and ends with 1.
#include "CrashHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <stdexcept>

namespace {
struct Base
{
    Base() { callPure(); }
    virtual ~Base() = default;
    void callPure() { pure(); }
    virtual void pure() = 0;
};

struct Derived : Base
{
    void pure() override {}
};

int reportRelaunch(int argc, char** argv)
{
    QFile file(QDir::temp().filePath(QStringLiteral("relaunch.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    for (int i = 0; i < argc; ++i)
        file.write(QByteArray(argv[i]) + '\n');
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report-crash") == 0)
            return reportRelaunch(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("CrashProbe"));
    installCrashHandler();
    const QByteArray how = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (how == "segfault")
        *reinterpret_cast<volatile int*>(std::uintptr_t(16)) = 1;
    else if (how == "abort")
        std::abort();
    else if (how == "exception")
        throw std::runtime_error("uncaught");
    else if (how == "purevirtual")
        Derived derived;
    return 0;
}
