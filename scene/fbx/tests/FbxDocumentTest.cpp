/*
 * Checks reading and writing of whole documents in both encodings: untouched files must come back
 * byte for byte, edits must change just their own part, and bad input must be refused with an
 * error text. The helpers at the top assemble small binary files by hand, from header through
 * array value to a complete file, so that a single field can be made to lie. Several tests read
 * their own output again to show that offsets and escapes still hold.
 */
#include "FbxBinaryWriter.h"
#include "FbxDocument.h"
#include "FbxTestFiles.h"
#include "TestPaths.h"

#include <QtEndian>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// transparentTest.fbx has every zero byte replaced by a blank; Assimp refuses it as well.
const QString damagedSample = QStringLiteral("transparentTest.fbx");

// Goes through little-endian order so that the bytes are the same on every host.
void appendU32(QByteArray* out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out->append(reinterpret_cast<const char*>(&little), 4);
}

QByteArray binaryHeader(quint32 version)
{
    // The explicit length is needed because the text contains zero bytes, where a plain C string
    // would stop. With the version the header takes 23 + 4 = 27 bytes.
    QByteArray data("Kaydara FBX Binary  \0\x1a\0", 23);
    appendU32(&data, version);
    return data;
}

// One top-level record "A" with the given value bytes, then the null record.
QByteArray binaryFile(const QByteArray& valueBytes, quint32 valueCount)
{
    QByteArray data = binaryHeader(7400);
    // The end offset counts from the start of the file: 27 header bytes, 13 for three 32-bit
    // fields and the name length, 1 for the name, then the values. Five value bytes give 27 + 13 +
    // 1 + 5 = 46.
    const quint32 end = quint32(data.size() + 13 + 1 + valueBytes.size());
    appendU32(&data, end);
    appendU32(&data, valueCount);
    appendU32(&data, quint32(valueBytes.size()));
    data.append(char(1));
    data.append('A');
    data.append(valueBytes);
    data.append(QByteArray(13, '\0'));
    return data;
}

// Encoding 0 means raw and 1 means zlib. The count is written as given, without a check against
// the payload, so that tests can make the two disagree.
QByteArray arrayValue(char type, quint32 count, quint32 encoding, const QByteArray& payload)
{
    QByteArray bytes(1, type);
    appendU32(&bytes, count);
    appendU32(&bytes, encoding);
    appendU32(&bytes, quint32(payload.size()));
    return bytes + payload;
}

QByteArray deflated(const QByteArray& raw)
{
    // compressBound gives the worst case; compress then replaces length with the real size, to
    // which the buffer is cut.
    uLongf length = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(length), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
    out.resize(qsizetype(length));
    return out;
}

} // namespace

TEST(FbxDocumentTest, SamplesRoundTripByteForByte)
{
    const QStringList files = FbxTestFiles::samples();
    // Keeps the test from passing on an empty or incomplete sample directory.
    ASSERT_GE(files.size(), 18);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray data = FbxTestFiles::read(path);
        FbxDocument document;
        const bool ok = document.read(data);
        if (path.endsWith(damagedSample)) {
            EXPECT_FALSE(ok);
            Assimp::Importer importer;
            EXPECT_EQ(importer.ReadFile(path.toStdString(), 0), nullptr);
            continue;
        }
        ASSERT_TRUE(ok) << document.errorText().toStdString();
        EXPECT_GE(document.version(), 7000);
        EXPECT_TRUE(document.write() == data);
    }
}

TEST(FbxDocumentTest, VersionsBefore7AreRefusedClearly)
{
    // The ASCII form states its version in a record, the binary form in the header; both must lead
    // to the same message.
    const QByteArray ascii = "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n";
    FbxDocument document;
    EXPECT_FALSE(document.read(ascii));
    EXPECT_EQ(document.errorText(), QStringLiteral("FBX version 6100 is not supported (7.0 or later is needed)"));
    EXPECT_FALSE(document.read(binaryHeader(6100) + QByteArray(13, '\0')));
    EXPECT_EQ(document.errorText(), QStringLiteral("FBX version 6100 is not supported (7.0 or later is needed)"));
}

TEST(FbxDocumentTest, MalformedBinaryInputIsRefused)
{
    QByteArray doubles;
    for (int i = 0; i < 4; ++i)
        doubles.append(QByteArray(8, char(i)));
    // Reading this first shows that the helpers build an acceptable file, so the refusals below
    // come from the altered field.
    const QByteArray valid = binaryFile(arrayValue('d', 4, 1, deflated(doubles)), 1);
    FbxDocument document;
    ASSERT_TRUE(document.read(valid)) << document.errorText().toStdString();
    EXPECT_TRUE(document.write() == valid);

    // "truncated" loses the 13-byte null record and 7 payload bytes. The raw array claims 5
    // doubles, or 40 bytes, where 32 follow. The huge counts and the string length would lead to
    // enormous allocations or reads past the end if they were believed.
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"truncated", valid.left(valid.size() - 20)},
        {"lying raw array length", binaryFile(arrayValue('d', 5, 0, doubles), 1)},
        {"huge element count", binaryFile(arrayValue('d', 0x7fffffff, 1, deflated(doubles)), 1)},
        {"bad zlib data", binaryFile(arrayValue('d', 4, 1, QByteArray(40, 'x')), 1)},
        {"unknown encoding", binaryFile(arrayValue('d', 4, 7, doubles), 1)},
        {"huge value count", binaryFile(QByteArray("I\0\0\0\0", 5), 0x7fffffff)},
        {"string past the end", binaryFile(QByteArray("S\xff\xff\xff\x7f", 5), 1)},
        {"unknown type", binaryFile(QByteArray("Q\0\0\0\0", 5), 1)},
        {"header only", binaryHeader(7400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(document.read(c.data));
        EXPECT_FALSE(document.errorText().isEmpty());
        // The document still held the valid file before the first case; a failed read must not
        // leave old or partial records behind.
        EXPECT_TRUE(document.root().children().empty());
    }
}

TEST(FbxDocumentTest, DeepNestingIsRefused)
{
    QByteArray ascii = "; FBX 7.4.0 project file\n";
    // No brace is closed, so a refusal alone could also come from the missing ends; that is why
    // the message is checked too.
    for (int i = 0; i < 500; ++i)
        ascii += "A: {\n";
    FbxDocument document;
    EXPECT_FALSE(document.read(ascii));
    EXPECT_TRUE(document.errorText().contains(QStringLiteral("nested too deeply"))) << document.errorText().toStdString();
}

TEST(FbxDocumentTest, AsciiEditsTouchOnlyTheirText)
{
    const QByteArray source = "; FBX 7.4.0 project file\n; comment kept\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\n"
                              "Objects:  {\n\tTexture: 5, \"Texture::t\", \"\" {\n\t\tFileName: \"C:\\a\\b.png\"\n"
                              "\t\tUV: *4 {\n\t\t\ta: 0,0.5,1,0.25\n\t\t} \n\t}\n}\n";
    FbxDocument document;
    ASSERT_TRUE(document.read(source)) << document.errorText().toStdString();
    EXPECT_EQ(document.version(), 7400);
    FbxRecord* texture = document.root().child("Objects")->child("Texture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->child("FileName")->value(0)->toBytes(), QByteArray("C:\\a\\b.png"));
    QList<double> uv;
    ASSERT_TRUE(texture->child("UV")->value(0)->toDoubles(&uv));
    EXPECT_EQ(uv, (QList<double>{0, 0.5, 1, 0.25}));

    texture->child("FileName")->value(0)->setString("new \"name\".png");
    // Going from four values to two must also change the count in front of the block, from *4 to
    // *2.
    texture->child("UV")->value(0)->setDoubles({0.125, 1});
    // Built by replacement in the source, so the comment lines, the tabs and even the blank after
    // the array's closing brace have to survive.
    QByteArray expected = source;
    expected.replace("\"C:\\a\\b.png\"", "\"new &quot;name&quot;.png\"");
    expected.replace("*4 {\n\t\t\ta: 0,0.5,1,0.25\n\t\t}", "*2 {\n\t\t\ta: 0.125,1\n\t\t}");
    const QByteArray written = document.write();
    EXPECT_EQ(written.toStdString(), expected.toStdString());

    FbxDocument again;
    ASSERT_TRUE(again.read(written));
    EXPECT_EQ(again.root().child("Objects")->child("Texture")->child("FileName")->value(0)->toBytes(),
              QByteArray("new \"name\".png"));
}

TEST(FbxDocumentTest, ChangedBinaryArraysAreReencodedWithOffsetsAndFooter)
{
    const QString path = FbxTestFiles::sample(QStringLiteral("spider.fbx"));
    FbxDocument document;
    ASSERT_TRUE(document.read(FbxTestFiles::read(path)));
    FbxRecord* geometry = document.root().child("Objects")->child("Geometry");
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->child("LayerElementUV"), nullptr);
    FbxValue* uv = geometry->child("LayerElementUV")->child("UV")->value(0);
    QList<double> values;
    ASSERT_TRUE(uv->toDoubles(&values));
    // The longer array shifts the records behind it, so their end offsets must be computed anew
    // for the file to be readable.
    values.append({0.5, 0.5});
    uv->setDoubles(values);
    const QByteArray written = document.write();
    FbxDocument again;
    ASSERT_TRUE(again.read(written)) << again.errorText().toStdString();
    QList<double> reread;
    ASSERT_TRUE(again.root().child("Objects")->child("Geometry")->child("LayerElementUV")->child("UV")->value(0)->toDoubles(&reread));
    // Exact comparison is sound: the old values came from this element type and 0.5 has an exact
    // binary form.
    EXPECT_EQ(reread, values);
    // The footer's tail stays 16-byte aligned after the length changed.
    EXPECT_EQ(written.size() % 16, FbxTestFiles::read(path).size() % 16);
}

namespace {

TEST(FbxDocumentTest, OffsetsBeyondTheNarrowWidthGiveNoOutput)
{
    for (const char* name : {"quad-7400.fbx", "quad-7500.fbx"}) {
        FbxDocument document;
        ASSERT_TRUE(document.read(FbxTestFiles::read(TestPaths::dataDir() + QStringLiteral("/fuzz-corpus/") + name)))
            << document.errorText().toStdString();
        // Without a limit argument the writer must agree with what the document itself writes.
        const QByteArray whole = FbxBinaryWriter(&document).write();
        EXPECT_EQ(whole, document.write()) << name;
        // Lowering the limit to 64 makes offsets run out in a tiny file; the real 32-bit limit
        // would take one of 4 GiB.
        const QByteArray limited = FbxBinaryWriter(&document, 64).write();
        // Only the 32-bit offsets of versions before 7500 can run out.
        EXPECT_EQ(limited.isEmpty(), document.version() < 7500) << name;
    }
}

} // namespace
