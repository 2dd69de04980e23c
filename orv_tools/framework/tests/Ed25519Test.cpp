/*
 * Checks Ed25519 signing, verifying and key generation in three ways: against published vectors,
 * against its own output, and against the openssl command line tool in both directions. Keys and
 * signatures pass through the functions as Base64 text, while messages are raw bytes, so the tests
 * convert between hex, Base64 and binary. The private key is the 64-byte expanded form, not the
 * 32-byte seed, which is why the vectors' seeds are expanded first.
 */
#include "Ed25519.h"

#include <Ed25519Signing.h>
#include <Error.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString base64OfHex(const char* hex)
{
    return QString::fromLatin1(QByteArray::fromHex(hex).toBase64());
}

// The expanded private key of a seed as RFC 8032 5.1.5 defines it.
QString expandedKey(const char* seedHex)
{
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromHex(seedHex), QCryptographicHash::Sha512);
    // Clears the three lowest bits, which makes the scalar a multiple of 8. The next line clears
    // the top bit of byte 31 and sets the one below it, so 0xff becomes 0x7f and 0x00 becomes
    // 0x40.
    digest[0] = char(digest[0] & 248);
    digest[31] = char((digest[31] & 127) | 64);
    return QString::fromLatin1(digest.toBase64());
}

// RFC 8032 section 7.1, tests 1 to 3.
TEST(Ed25519, signsThePublishedTestVectorsByteExact)
{
    const struct
    {
        const char* seed;
        const char* publicKey;
        const char* message;
        const char* signature;
    } cases[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const auto& c : cases) {
        // The first vector has an empty message, so signing and verifying zero bytes is covered as
        // well.
        const QByteArray message = QByteArray::fromHex(c.message);
        const QString publicKey = base64OfHex(c.publicKey);
        const QString signature = ed25519Sign(message, publicKey, expandedKey(c.seed));
        // Ed25519 signatures are deterministic, so the result can be compared byte for byte. Both
        // sides are compared as lower-case hex, which also makes a mismatch readable.
        EXPECT_EQ(QByteArray::fromBase64(signature.toLatin1()).toHex(), QByteArray(c.signature)) << c.seed;
        EXPECT_TRUE(ed25519Verify(message, publicKey, base64OfHex(c.signature)));
        EXPECT_FALSE(ed25519Verify(message + "x", publicKey, base64OfHex(c.signature)));
    }
}

TEST(Ed25519, generatedKeysHaveTheExpandedFormAndSign)
{
    QString publicKey, privateKey, otherPublic, otherPrivate;
    ed25519GenerateKeyPair(publicKey, privateKey);
    ed25519GenerateKeyPair(otherPublic, otherPrivate);
    const QByteArray secret = QByteArray::fromBase64(privateKey.toLatin1());
    ASSERT_EQ(QByteArray::fromBase64(publicKey.toLatin1()).size(), 32);
    ASSERT_EQ(secret.size(), 64);
    // These two checks look for the bits that expandedKey sets and clears: the low three bits of
    // byte 0 are zero, and the top two bits of byte 31 are 01.
    EXPECT_EQ(secret[0] & 7, 0);
    EXPECT_EQ(secret[31] & 0xc0, 0x40);
    // Two calls must not give the same pair; the second public key also serves below as a valid
    // but wrong key.
    EXPECT_NE(publicKey, otherPublic);

    const QByteArray message = "installer bytes";
    const QString signature = ed25519Sign(message, publicKey, privateKey);
    EXPECT_TRUE(ed25519Verify(message, publicKey, signature));
    EXPECT_FALSE(ed25519Verify(message, otherPublic, signature));
    EXPECT_FALSE(ed25519Verify("other bytes", publicKey, signature));
}

TEST(Ed25519, base64IsDecodedLeniently)
{
    QString publicKey, privateKey;
    ed25519GenerateKeyPair(publicKey, privateKey);
    const QString signature = ed25519Sign("m", publicKey, privateKey);
    QString wrapped = signature;
    // A 64-byte signature is 88 Base64 characters long, so position 40 lies in the middle of the
    // text. Line breaks and blanks there, or around the key, must be skipped and not reported as a
    // length error.
    wrapped.insert(40, "\n ");
    EXPECT_TRUE(ed25519Verify("m", "\t" + publicKey + "\n", wrapped));
}

TEST(Ed25519, lengthErrorsComeInOrder)
{
    // The fill bytes have no meaning as keys or signatures. Only the decoded lengths count,
    // because the length checks come before the contents are used.
    const QString bytes31 = QString::fromLatin1(QByteArray(31, 'k').toBase64());
    const QString bytes32 = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    const QString bytes33 = QString::fromLatin1(QByteArray(33, 'k').toBase64());
    const QString bytes63 = QString::fromLatin1(QByteArray(63, 's').toBase64());
    const QString bytes64 = QString::fromLatin1(QByteArray(64, 's').toBase64());
    const struct
    {
        // Each call is stored and run later in the loop, so that one try block can check them all.
        // The lambdas capture the strings above by reference and must not outlive this test. Where
        // both arguments are wrong, the message shows that the public key is checked first.
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"verify, short key and signature", [&] { ed25519Verify("m", bytes31, bytes63); }, "Public key has invalid length"},
        {"verify, long key", [&] { ed25519Verify("m", bytes33, bytes64); }, "Public key has invalid length"},
        {"verify, short signature", [&] { ed25519Verify("m", bytes32, bytes63); }, "Signature has invalid length"},
        {"verify, empty signature", [&] { ed25519Verify("m", bytes32, ""); }, "Signature has invalid length"},
        {"sign, short keys", [&] { ed25519Sign("m", bytes31, bytes63); }, "Public key has invalid length"},
        {"sign, short private key", [&] { ed25519Sign("m", bytes32, bytes63); }, "Private key has invalid length"},
        {"sign, long private key", [&] { ed25519Sign("m", bytes32, bytes64 + "AAAA"); }, "Private key has invalid length"},
    };
    // The last case appends "AAAA" after the Base64 padding. A decoder that stopped at the "="
    // would return 64 bytes and the key would pass the length check.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.toString(), c.message) << c.name;
            // A null file and line -1 mean that the error carries no source position.
            EXPECT_TRUE(error.file().isNull()) << c.name;
            EXPECT_EQ(error.line(), -1) << c.name;
        }
    }
}

// Exchanges files with the openssl program in a temporary folder, so the program must be on the
// search path and support Ed25519 with raw input.
class OpenSsl : public testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(name); }

    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Gives an empty array when the file cannot be opened, which then fails the length check of
    // the verifying function.
    QByteArray read(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns the exit code of the program, or -1 if it does not start, crashes or runs longer
    // than 30 seconds. Tests that expect success therefore compare with 0.
    int openssl(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("openssl", arguments);
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(OpenSsl, verifiesOurSignatures)
{
    QString publicKey, privateKey;
    ed25519GenerateKeyPair(publicKey, privateKey);
    // 23 bytes repeated 100 times give 2300, so the hash runs over many of its 128-byte blocks,
    // unlike with the short vectors.
    const QByteArray message = QByteArray("a downloaded installer\n").repeated(100);
    const QByteArray signature = QByteArray::fromBase64(ed25519Sign(message, publicKey, privateKey).toLatin1());
    // SubjectPublicKeyInfo of an Ed25519 key: a fixed DER prefix, then the 32 key bytes.
    write("public.der", QByteArray::fromHex("302a300506032b6570032100") + QByteArray::fromBase64(publicKey.toLatin1()));
    write("message.bin", message);
    write("good.sig", signature);
    QByteArray bad = signature;
    // One flipped bit keeps the length at 64 bytes, so the rejection has to come from the
    // signature check itself.
    bad[5] = char(bad[5] ^ 1);
    write("bad.sig", bad);

    // With -rawin the tool receives the message itself and not a digest. The list ends with
    // -sigfile so that each call below only appends the file name.
    const QStringList verify = {"pkeyutl", "-verify", "-pubin", "-keyform", "DER", "-inkey", path("public.der"),
                                "-rawin", "-in", path("message.bin"), "-sigfile"};
    EXPECT_EQ(openssl(verify + QStringList{path("good.sig")}), 0);
    EXPECT_NE(openssl(verify + QStringList{path("bad.sig")}), 0);
}

TEST_F(OpenSsl, signsWhatWeVerify)
{
    // Each of these steps writes a file that the next one reads, so a failure has to end the test
    // at once.
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "ed25519", "-out", path("key.pem")}), 0);
    ASSERT_EQ(openssl({"pkey", "-in", path("key.pem"), "-pubout", "-outform", "DER", "-out", path("public.der")}), 0);
    const QByteArray message = "release 1.4.0";
    write("message.bin", message);
    ASSERT_EQ(openssl({"pkeyutl", "-sign", "-inkey", path("key.pem"), "-rawin", "-in", path("message.bin"), "-out",
                       path("message.sig")}),
              0);
    // The DER file holds 12 prefix bytes and then the key, 44 in all, so the last 32 bytes are the
    // raw public key.
    const QString publicKey = QString::fromLatin1(read("public.der").right(32).toBase64());
    const QString signature = QString::fromLatin1(read("message.sig").toBase64());
    EXPECT_TRUE(ed25519Verify(message, publicKey, signature));
    EXPECT_FALSE(ed25519Verify("release 1.4.1", publicKey, signature));
}

} // namespace
