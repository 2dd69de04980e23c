/*
 * Checks the text protocol in two layers: commands of the form [verb("argument")], and the
 * length-prefixed frames that carry such texts as bytes. The tables feed hand-written input to the
 * parser and the frame reader, while the round trips send the output of openCommand and frame back
 * through them, so that writer and reader must agree.
 */
#include "InstanceProtocol.h"

#include <gtest/gtest.h>

namespace {

using InstanceProtocol::Command;
using InstanceProtocol::FrameState;

TEST(InstanceProtocol, commands)
{
    // The argument runs from the first (" to the closing ")], so quotes, line breaks and even ","
    // inside it are kept as they are. The verb matches in any case, but a missing bracket or
    // quote, or a single space after the end, makes the whole text Unknown with an empty argument.
    const struct
    {
        const char* text;
        Command::Kind kind;
        const char* argument;
    } cases[] = {
        {"[open(\"/home/user/Projects/Crates.ovx\")]", Command::Open, "/home/user/Projects/Crates.ovx"},
        {"[OPEN(\"/home/user/Projects/Crates.ovx\")]", Command::Open, "/home/user/Projects/Crates.ovx"},
        {"[open(\"/home/user/a \"quoted\" name.ovx\")]", Command::Open, "/home/user/a \"quoted\" name.ovx"},
        {"[open(\"/home/user/two\nlines.ovx\")]", Command::Open, "/home/user/two\nlines.ovx"},
        {"[open(/home/user/Projects/Crates.ovx)]", Command::Unknown, ""},
        {"[open(\"/home/user/Projects/Crates.ovx)]", Command::Unknown, ""},
        {"open(\"/home/user/Projects/Crates.ovx\")", Command::Unknown, ""},
        {"[open(\"/a.ovx\")] ", Command::Unknown, ""},
        {"[new(\"/home/user/New.ovx\")]", Command::New, "/home/user/New.ovx"},
        {"[Print(\"/home/user/Crates.ovx\")]", Command::Print, "/home/user/Crates.ovx"},
        {"[delete(\"/home/user/Crates.ovx\")]", Command::Unknown, ""},
        {"[open(\"/a.ovx\",\"/b.ovx\")]", Command::Open, "/a.ovx\",\"/b.ovx"},
        {"", Command::Unknown, ""},
    };
    for (const auto& c : cases) {
        const Command command = InstanceProtocol::parseCommand(QString::fromUtf8(c.text));
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_EQ(command.argument, QString::fromUtf8(c.argument)) << c.text;
    }
}

TEST(InstanceProtocol, openCommandReadsBack)
{
    for (const QString& path : {QStringLiteral("/home/user/Crates.ovx"), QStringLiteral("/tmp/ü \"x\" (1).ovx")}) {
        EXPECT_EQ(InstanceProtocol::parseCommand(InstanceProtocol::openCommand(path)).argument, path);
    }
}

TEST(InstanceProtocol, frames)
{
    // Four bytes of length, highest byte first, then that many bytes of UTF-8. Cut to 6 bytes,
    // this frame has 2 of its 3 text bytes and is Incomplete.
    const QByteArray valid = QByteArray::fromHex("00000003") + "abc";
    const struct
    {
        const char* name;
        QByteArray bytes;
        // Incomplete means that more bytes may still finish the frame, Invalid that none can. A
        // length of 0x10000 (65536) is still allowed and waits for its text, while 0x10001 is
        // refused from the header alone.
        FrameState state;
    } cases[] = {
        {"exact", valid, FrameState::Complete},
        {"empty text", QByteArray::fromHex("00000000"), FrameState::Complete},
        {"short header", QByteArray::fromHex("000000"), FrameState::Incomplete},
        {"short body", valid.left(6), FrameState::Incomplete},
        {"trailing byte", valid + "x", FrameState::Invalid},
        {"limit", QByteArray::fromHex("00010000"), FrameState::Incomplete},
        {"over limit", QByteArray::fromHex("00010001"), FrameState::Invalid},
        {"huge length", QByteArray::fromHex("ffffffff"), FrameState::Invalid},
        {"broken utf-8", QByteArray::fromHex("00000002c328"), FrameState::Invalid},
        {"overlong utf-8", QByteArray::fromHex("00000002c0af"), FrameState::Invalid},
    };
    for (const auto& c : cases) {
        QString text;
        EXPECT_EQ(InstanceProtocol::readFrame(c.bytes, &text), c.state) << c.name;
    }
    QString text;
    ASSERT_EQ(InstanceProtocol::readFrame(InstanceProtocol::frame(QStringLiteral("[open(\"/ä\")]")), &text),
              FrameState::Complete);
    EXPECT_EQ(text, QStringLiteral("[open(\"/ä\")]"));
}

} // namespace
