/*
 * Checks how the key that seals a run's records is made, what it opens, which key files are
 * refused, and that processes racing to make it end up with one. OtherDataHome points the
 * account's data at a temporary folder, which gives a test a key of its own. For the race, the
 * last test starts this same program several times as children that run AccountKeyChild. An
 * environment variable names the file they lock on, and marked lines on standard output tell the
 * parent when a child is ready and what it sealed.
 */
#include "ExportFixture.h"
#include "TestDataHome.h"

#include <AccountKey.h>
#include <Error.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace JobTesting;

namespace {

// Its value is the path of the barrier file; its presence is what turns the child test on.
const char* const barrierSwitch = "ORV_TEST_KEY_BARRIER";
// Marks the child's own lines, so the parent can find them among the output of the test framework.
const QByteArray readyLine = "[ ready    ]";
const QByteArray sealLine = "[ seal     ] ";

// Uses lstat, so a link is reported as a link and not as its target. The mode includes the file
// type, and 0 means that nothing is there.
mode_t modeOf(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

TEST(AccountKey, IsMadeAtFirstNeedForThisAccountAloneAndKeptSince)
{
    QTemporaryDir folder;
    const OtherDataHome home(folder.filePath("data"));
    const QString path = AccountKey::path();
    EXPECT_TRUE(path.startsWith(folder.filePath("data") + "/")) << path.toStdString();
    // Asking for the path must not create the key; only ofThisAccount() does.
    EXPECT_FALSE(QFileInfo::exists(path));

    const QByteArray sealed = AccountKey::ofThisAccount().sealed("a record\n");
    EXPECT_EQ(modeOf(path), mode_t(S_IFREG | 0600));
    EXPECT_EQ(QFileInfo(path).size(), 32);
    // Hidden entries are listed too, so a draft with a leading dot would also be noticed.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(path).fileName()})
        << "no draft is left";
    // Sealing the same text with the same key gives the same bytes, so equality shows that the
    // second call read the stored key instead of making another.
    EXPECT_EQ(AccountKey::ofThisAccount().sealed("a record\n"), sealed);

    const OtherDataHome elsewhere(folder.filePath("elsewhere"));
    EXPECT_NE(AccountKey::ofThisAccount().sealed("a record\n"), sealed);
}

TEST(AccountKey, OpensOnlyWhatItSealedWhole)
{
    const AccountKey key = AccountKey::ofThisAccount();
    const QByteArray text = "# a record\nwork .orvanta-work-Ab12cD\n";
    const QByteArray sealed = key.sealed(text);
    EXPECT_EQ(key.opened(sealed), text);
    // An empty text must come back as empty, which is a success and differs from the refusals
    // below.
    EXPECT_EQ(key.opened(key.sealed(QByteArray())), QByteArray());
    EXPECT_EQ(key.opened(key.sealed("no line feed at its end")), "no line feed at its end");

    QTemporaryDir folder;
    QByteArray otherKeysSeal;
    {
        const OtherDataHome home(folder.path());
        otherKeysSeal = AccountKey::ofThisAccount().sealed(text);
    }
    QByteArray changed = sealed;
    // Turns the "a" of "# a record" into "A", a change that leaves the length and the MAC line as
    // they were.
    changed[2] = 'A';
    QByteArray changedMac = sealed;
    // The last byte is the line feed, so this is the MAC's last character. Choosing between 0 and
    // 1 makes sure that it really changes.
    changedMac[sealed.size() - 2] = sealed[sealed.size() - 2] == '0' ? '1' : '0';
    // The text ends with a line feed, so what follows it in the sealed bytes is just the MAC line.
    const QByteArray macLine = sealed.mid(text.size());
    const QList<std::pair<const char*, QByteArray>> cases{
        {"a changed letter", changed},
        {"a changed MAC", changedMac},
        {"cut by its last line feed", sealed.chopped(1)},
        {"cut inside the text", sealed.mid(5)},
        {"a line after the MAC", sealed + "previous notes.txt\n"},
        {"the MAC before the text", macLine + text},
        {"the text without a MAC", text},
        {"another key's seal", otherKeysSeal},
        {"the MAC line alone", macLine},
        {"nothing", QByteArray()},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(key.opened(bytes)) << name;
}

TEST(AccountKey, AKeyFileThatIsNotThisAccountsAloneIsRefusedByName)
{
    QTemporaryDir folder;
    const OtherDataHome home(folder.filePath("data"));
    const QString path = AccountKey::path();
    const QString goodKey = folder.filePath("good-key");
    {
        // Makes a real key and moves it aside, so the link case points at a key that would be
        // accepted if it were not reached through a link.
        const QByteArray sealed = AccountKey::ofThisAccount().sealed("x");
        ASSERT_TRUE(QFile::rename(path, goodKey));
        ASSERT_FALSE(sealed.isEmpty());
    }
    const auto writeKey = [&](int bytes, mode_t mode) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'k'));
        file.close();
        // The mode is set explicitly, because the one a new file gets depends on the umask of
        // whoever runs the tests.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    struct Case
    {
        const char* name;
        std::function<void()> plant;
        QString reason;
    };
    // Each file has one thing wrong: the ones with a bad mode hold 32 bytes, and those of the
    // wrong length have mode 0600. The reason in the message can then come only from the rule
    // under test.
    std::vector<Case> cases{
        {"a link to a key", [&]() { ASSERT_TRUE(QFile::link(goodKey, path)); }, "it is a link"},
        {"a folder", [&]() { QDir().mkpath(path); }, "it is not a regular file"},
        {"readable by others", [&]() { writeKey(32, 0644); }, "group or others may read or change it"},
        {"readable by the group", [&]() { writeKey(32, 0640); }, "group or others may read or change it"},
        {"writable by the group", [&]() { writeKey(32, 0620); }, "group or others may read or change it"},
        {"too short", [&]() { writeKey(16, 0600); }, "it does not hold 32 bytes"},
        {"too long", [&]() { writeKey(33, 0600); }, "it does not hold 32 bytes"},
    };
    // Only the superuser can give a file away.
    if (::geteuid() == 0) {
        cases.push_back({"another account's",
                         [&]() {
                             writeKey(32, 0600);
                             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                         },
                         "it belongs to another account"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left: remove() takes a file or the link itself, leaving
        // the good key it points to, and removeRecursively() takes the folder.
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.plant();
        // A refusal must leave the file as it was, neither repaired nor removed, so content and
        // mode are compared before and after.
        const QByteArray before = contentOf(path);
        const mode_t modeBefore = modeOf(path);
        EXPECT_EQ(errorTextOf([]() { AccountKey::ofThisAccount(); }),
                  path + ": The key of this account's runs is refused: " + c.reason
                      + ". Remove it; the next run makes a new one.");
        EXPECT_EQ(contentOf(path), before);
        EXPECT_EQ(modeOf(path), modeBefore);
    }
}

// Runs only as a child of the test below: makes or reads the key once the parent lets it go.
TEST(AccountKeyChild, sealsOnceLetGo)
{
    if (qEnvironmentVariableIsEmpty(barrierSwitch))
        GTEST_SKIP() << "runs only as a child of AccountKey.RunsThatMakeTheKeyAtOnceAllUseOne";
    // Opened anew in the child, because flock() locks belong to an open file description and this
    // one has to compete with the parent's.
    const int barrier = ::open(QFile::encodeName(qEnvironmentVariable(barrierSwitch)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(barrier, 0);
    // endl flushes. Otherwise the line could stay in the buffer while the child blocks on the lock
    // and the parent waits for it.
    std::cout << readyLine.constData() << std::endl;
    // A shared lock lets the children through together once the parent lets go; an exclusive one
    // would pass them one by one and spoil the race.
    ASSERT_EQ(::flock(barrier, LOCK_SH), 0);
    ::close(barrier);
    // Hex keeps the seal on one line, as the sealed bytes contain line feeds themselves.
    std::cout << sealLine.constData() << AccountKey::ofThisAccount().sealed("probe").toHex().constData() << std::endl;
}

// The children wait on a lock that the parent holds until all of them are ready, then race to
// make the key of a data folder that has none.
TEST(AccountKey, RunsThatMakeTheKeyAtOnceAllUseOne)
{
    constexpr int rounds = 3;
    constexpr int children = 4;
    QTemporaryDir folder;
    const QString barrierPath = folder.filePath("barrier");
    // Creates the file, which the open() calls below expect to exist. The temporary QFile closes
    // it again at once.
    QFile(barrierPath).open(QIODevice::WriteOnly);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // A fresh data folder for each round, so the key is missing again and the race is run
        // anew.
        const QString data = folder.filePath(QStringLiteral("data%1").arg(round));
        const int barrier = ::open(QFile::encodeName(barrierPath).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(barrier, 0);
        // Taken before the first child starts; otherwise an early child could pass the barrier and
        // make the key alone.
        ASSERT_EQ(::flock(barrier, LOCK_EX), 0);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < children; ++i) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment environment = TestDataHome::environmentFor(data);
            environment.insert(barrierSwitch, barrierPath);
            child->setProcessEnvironment(environment);
            // The filter limits the child to its one test, so it does not start children of its
            // own.
            child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AccountKeyChild.sealsOnceLetGo"});
            processes.push_back(std::move(child));
        }
        QList<QByteArray> outputs(children);
        for (int i = 0; i < children; ++i) {
            // Output may arrive in pieces, so it is gathered until the marker is complete. The
            // wait gives up after 60 seconds without new output or when the child ends, and the
            // check below then shows what was received.
            while (!outputs[i].contains(readyLine) && processes[i]->waitForReadyRead(60000))
                outputs[i] += processes[i]->readAllStandardOutput();
            ASSERT_TRUE(outputs[i].contains(readyLine)) << outputs[i].toStdString();
        }
        ::flock(barrier, LOCK_UN);
        ::close(barrier);
        QSet<QByteArray> seals;
        for (int i = 0; i < children; ++i) {
            ASSERT_TRUE(processes[i]->waitForFinished(60000));
            outputs[i] += processes[i]->readAllStandardOutput();
            const qsizetype at = outputs[i].indexOf(sealLine);
            ASSERT_GE(at, 0) << outputs[i].toStdString();
            // The seal runs from the marker to the end of its line. Equal seals fall together in
            // the set, so agreement leaves one element.
            seals.insert(outputs[i].mid(at + sealLine.size()).split('\n').first());
        }
        const OtherDataHome home(data);
        // Agreement among the children is not enough: their one seal must also match the key now
        // on disk, which fails if a child used a key that was replaced afterwards.
        EXPECT_EQ(seals, QSet<QByteArray>{AccountKey::ofThisAccount().sealed("probe").toHex()});
        EXPECT_EQ(QDir(QFileInfo(AccountKey::path()).absolutePath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(AccountKey::path()).fileName()})
            << "no draft is left";
    }
}

} // namespace
