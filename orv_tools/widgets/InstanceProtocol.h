#pragma once

#include <QByteArray>
#include <QString>

// The bytes a second start sends to the running instance: one frame per connection, a 4-byte
// big-endian length and that many bytes of UTF-8 text, at most maxTextBytes. The text is one
// command in brackets, [open("/abs/path")]; the server answers a valid frame with the single
// byte ack before it looks at the command.
namespace InstanceProtocol {

constexpr qsizetype maxTextBytes = 64 * 1024;
constexpr char ack = '\x06';

enum class FrameState { Incomplete, Complete, Invalid };

QByteArray frame(const QString& text);
// Complete only when the buffer holds exactly one frame of valid UTF-8; text then receives it.
// Invalid for an oversized length, bytes after the frame or broken UTF-8.
FrameState readFrame(const QByteArray& buffer, QString* text);

QString openCommand(const QString& absolutePath);

struct Command
{
    enum Kind { Open, New, Print, Unknown };
    Kind kind = Unknown;
    // The quoted argument of Open, New and Print.
    QString argument;
};
// "[name(\"argument\")]" with the name ignoring case; anything else is Unknown.
Command parseCommand(const QString& text);

} // namespace InstanceProtocol
