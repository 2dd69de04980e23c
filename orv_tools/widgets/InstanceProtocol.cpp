/*
 * Turns text into a length-prefixed message and back, and picks the command out of such text. A
 * sender passes the result of openCommand through frame; a receiver can call readFrame on its
 * growing buffer until the state is no longer Incomplete, then hand the text to parseCommand. The
 * functions keep no state between calls, so the buffer stays with the caller.
 */
#include "InstanceProtocol.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>

namespace InstanceProtocol {

namespace {

constexpr qsizetype headerBytes = 4;

} // namespace

QByteArray frame(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes(headerBytes, '\0');
    // The length counts UTF-8 bytes and not characters: a single é is framed as 00 00 00 02 C3 A9.
    qToBigEndian(quint32(utf8.size()), bytes.data());
    return bytes + utf8;
}

FrameState readFrame(const QByteArray& buffer, QString* text)
{
    if (buffer.size() < headerBytes)
        return FrameState::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Tested before waiting for the rest, so a header announcing 65537 bytes is refused at once
    // and not awaited.
    if (length > quint32(maxTextBytes))
        return FrameState::Invalid;
    const qsizetype total = headerBytes + qsizetype(length);
    if (buffer.size() < total)
        return FrameState::Incomplete;
    if (buffer.size() > total)
        return FrameState::Invalid;
    // Stateless makes a character cut off at the end of the text an error; otherwise the decoder
    // would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(buffer).sliced(headerBytes));
    if (decoder.hasError())
        return FrameState::Invalid;
    *text = std::move(decoded);
    return FrameState::Complete;
}

QString openCommand(const QString& absolutePath)
{
    return QStringLiteral("[open(\"%1\")]").arg(absolutePath);
}

Command parseCommand(const QString& text)
{
    // Line breaks are legal in file names, so the argument may hold them.
    static const QRegularExpression call(QStringLiteral("^\\[(\\w+)\\((.*)\\)\\]$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // The match is greedy and ends at the last quote, so quotes inside the argument survive: "/a
    // "b".txt" yields /a "b".txt.
    static const QRegularExpression quoted(QStringLiteral("^\"(.*)\"$"), QRegularExpression::DotMatchesEverythingOption);
    Command command;
    const QRegularExpressionMatch callMatch = call.match(text);
    if (!callMatch.hasMatch())
        return command;
    // Even a known name needs the quotes: [new()] stays Unknown, while [new("")] is New with an
    // empty argument.
    const QRegularExpressionMatch argumentMatch = quoted.match(callMatch.captured(2));
    if (!argumentMatch.hasMatch())
        return command;
    const QString name = callMatch.captured(1);
    if (name.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0)
        command.kind = Command::Open;
    else if (name.compare(QLatin1String("new"), Qt::CaseInsensitive) == 0)
        command.kind = Command::New;
    else if (name.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        command.kind = Command::Print;
    else
        return command;
    command.argument = argumentMatch.captured(1);
    return command;
}

} // namespace InstanceProtocol
