// Bytes another process sends to the running instance: any buffer must be judged without a
// crash, a complete frame must hold no more than the limit and read back from its own framing,
// and a parsed command must name its argument exactly as quoted.
#include "InstanceProtocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    if (InstanceProtocol::readFrame(buffer, &text) == InstanceProtocol::FrameState::Complete) {
        if (buffer.size() - 4 > InstanceProtocol::maxTextBytes || InstanceProtocol::frame(text) != buffer)
            std::abort();
    }
    const QString raw = QString::fromUtf8(buffer);
    const InstanceProtocol::Command command = InstanceProtocol::parseCommand(raw);
    if (command.kind == InstanceProtocol::Command::Open
        && InstanceProtocol::parseCommand(InstanceProtocol::openCommand(command.argument)).argument != command.argument)
        std::abort();
    return 0;
}
