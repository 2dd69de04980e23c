/*
 * Registers a file type through the XDG handler inside a temporary directory and checks the
 * outcome with desktop command line tools and by reading the written files. SetUp turns three XDG
 * variables to that directory before a handler exists, so registerType writes there and not into
 * the user's profile; TearDown puts the old environment back. The tests then vary one thing each:
 * the executable path, an existing mimeapps.list, a repeated registration or a data directory that
 * cannot be created. The first test needs desktop-file-validate, gio, xdg-mime and pngcheck on the
 * machine.
 */
#include "GFileAssociationHandlerXdg.h"

#include "WidgetTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString progId = QStringLiteral("Orvanta.Project");
const QString mimeType = QStringLiteral("application/x-orvanta-project");

struct ToolRun
{
    // run keeps -1 for a program that crashed, so a crash never looks like a successful exit with
    // 0.
    int exitCode = -1;
    QString output;
};

class FileAssociationXdgTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The order must match the names array in TearDown, which restores by index. An unset
        // variable is saved as a null array.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
            m_saved.append(qgetenv(name));
        QDir(m_dir.path()).mkpath(QStringLiteral("data"));
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("configdirs"));
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("configdirs")).toUtf8());
        // Keeps the system's own MIME data readable while everything written goes to the temporary
        // directory.
        qputenv("XDG_DATA_DIRS", "/usr/share");
        // The size decides the target folder: the PNG is later looked for under
        // icons/hicolor/32x32.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        ASSERT_TRUE(icon.save(m_dir.filePath(QStringLiteral("document.ico")), "ICO"));
    }
    void TearDown() override
    {
        const char* names[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
        for (int i = 0; i < 4; ++i) {
            // A variable that was unset has to be removed again; an empty value would leave it
            // defined for the tests that follow.
            if (m_saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], m_saved[i]);
        }
        WidgetTest::TearDown();
    }
    // Builds a new handler on each call, as a program start would, so no state kept in an object
    // can hide a repeated write.
    void registerType(const QString& executable)
    {
        GFileAssociationHandlerXdg handler(executable);
        handler.registerFileType(progId, QStringLiteral("Orvanta Project"), QStringLiteral(".ovx"),
                                 m_dir.filePath(QStringLiteral("document.ico")), 0, true, GFileAssociationHandler::Open);
    }
    // Waits for the tool and returns its exit code with standard output and standard error merged,
    // so a complaint is seen wherever it is printed. A tool that is not installed or needs more
    // than 20 seconds fails the expectation here, but the test goes on.
    static ToolRun run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll()).trimmed()};
    }
    QString data(const QString& relative) const { return m_dir.filePath(QStringLiteral("data/") + relative); }
    QString userList() const { return m_dir.filePath(QStringLiteral("config/mimeapps.list")); }

    QTemporaryDir m_dir;
    QList<QByteArray> m_saved;
};

TEST_F(FileAssociationXdgTest, desktopToolsAcceptTheRegistration)
{
    // The second path combines a space, quotes, a dollar sign, backticks, a percent sign and a
    // backslash, so the validator judges the quoting as a whole.
    for (const QString& executable : {QStringLiteral("/opt/orvanta/bin/orvanta"),
                                      QStringLiteral("/opt/My \"Tools\" $HOME `x` 100%\\/orvanta")}) {
        registerType(executable);
        const QString desktopFile = data(QStringLiteral("applications/orvanta-project.desktop"));
        const ToolRun validation = run(QStringLiteral("desktop-file-validate"), {desktopFile});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
        // The validator can print hints and warnings and still exit with 0, so the output has to
        // be empty as well.
        EXPECT_TRUE(validation.output.isEmpty()) << validation.output.toStdString();
    }
    const QString sample = m_dir.filePath(QStringLiteral("Crates.ovx"));
    // An empty file would be judged by its (missing) content alone.
    QFile sampleFile(sample);
    ASSERT_TRUE(sampleFile.open(QIODevice::WriteOnly));
    sampleFile.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvanta_project version=\"1\"/>\n");
    // Closing flushes the text to disk before another process reads the file.
    sampleFile.close();
    // The content also looks like generic XML, so this answer shows that the registered type wins
    // for the .ovx name.
    const ToolRun info = run(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                     QStringLiteral("standard::content-type"), sample});
    EXPECT_TRUE(info.output.contains(QStringLiteral("standard::content-type: ") + mimeType)) << info.output.toStdString();
    // Knowing the type does not open a file yet; the desktop file must also be the default
    // application for it.
    const ToolRun query = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    EXPECT_EQ(query.output, QStringLiteral("orvanta-project.desktop"));
    EXPECT_EQ(run(QStringLiteral("pngcheck"), {data(QStringLiteral("icons/hicolor/32x32/mimetypes/application-x-orvanta-project.png"))})
                  .exitCode,
              0);
}

TEST_F(FileAssociationXdgTest, execQuotingFollowsTheDesktopEntryRules)
{
    // Two layers of escaping are expected. Inside the surrounding quotes a quote, dollar sign,
    // backtick or backslash gets a backslash, and the string format of desktop files then doubles
    // each backslash. One backslash in the path therefore becomes four, and a dollar sign gets two
    // in front. A percent sign is doubled because it starts a field code, and a space needs
    // nothing beyond the quotes.
    const struct
    {
        const char* argument;
        const char* written;
    } cases[] = {
        {"/opt/orvanta", "\"/opt/orvanta\""},
        {"/opt/a b", "\"/opt/a b\""},
        {"/opt/\"q\"", "\"/opt/\\\\\"q\\\\\"\""},
        {"/opt/$x`y`", "\"/opt/\\\\$x\\\\`y\\\\`\""},
        {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
        {"/opt/100%", "\"/opt/100%%\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GFileAssociationHandlerXdg::quotedExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.written))
            << c.argument;
}

TEST_F(FileAssociationXdgTest, secondStartRewritesNothing)
{
    registerType(QStringLiteral("/opt/orvanta/bin/orvanta"));
    // Two days back, so a write during the second registration would move the time visibly.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    QStringList files;
    for (QDirIterator it(m_dir.filePath(QStringLiteral("data")), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        files.append(it.next());
        QFile file(files.last());
        // ReadWrite leaves the content alone, whereas WriteOnly would truncate the file. The time
        // can only be set on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    files.append(userList());
    {
        QFile list(userList());
        ASSERT_TRUE(list.open(QIODevice::ReadWrite));
        ASSERT_TRUE(list.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Keeps the test from passing on an almost empty folder: the user list plus at least four
    // files below data must exist.
    ASSERT_GE(files.size(), 5);
    registerType(QStringLiteral("/opt/orvanta/bin/orvanta"));
    // Whole seconds are compared because a file system may store times less precisely than
    // QDateTime does.
    for (const QString& file : files)
        EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch()) << file.toStdString();
}

TEST_F(FileAssociationXdgTest, defaultsOfOtherApplicationsStay)
{
    // A default that names another application stays. A missing or empty entry is filled in
    // directly below the section header, and a missing section is appended at the end. Comparing
    // the raw bytes also shows that unrelated lines keep their place.
    const struct
    {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"foreign default", "[Added Associations]\ntext/plain=edit.desktop;\n\n[Default Applications]\n"
                            "application/x-orvanta-project=other.desktop;\n",
         "[Added Associations]\ntext/plain=edit.desktop;\n\n[Default Applications]\n"
         "application/x-orvanta-project=other.desktop;\n"},
        {"no entry", "[Default Applications]\ntext/plain=edit.desktop;\n",
         "[Default Applications]\napplication/x-orvanta-project=orvanta-project.desktop;\ntext/plain=edit.desktop;\n"},
        {"empty entry", "[Default Applications]\napplication/x-orvanta-project=\n[Other]\n",
         "[Default Applications]\napplication/x-orvanta-project=orvanta-project.desktop;\n[Other]\n"},
        {"no section", "[Added Associations]\ntext/plain=edit.desktop;\n",
         "[Added Associations]\ntext/plain=edit.desktop;\n[Default Applications]\n"
         "application/x-orvanta-project=orvanta-project.desktop;\n"},
    };
    for (const auto& c : cases) {
        QFile list(userList());
        // WriteOnly truncates, so each case starts from its own text although the round before
        // changed the same file.
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(c.before);
        list.close();
        registerType(QStringLiteral("/opt/orvanta/bin/orvanta"));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll(), c.after) << c.name;
        list.close();
    }
    QFile system(m_dir.filePath(QStringLiteral("configdirs/mimeapps.list")));
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.write("[Default Applications]\napplication/x-orvanta-project=system.desktop;\n");
    system.close();
    // The loop left a user list behind, which has to go first. A default from XDG_CONFIG_DIRS must
    // then keep the user list from being created, since an entry there would outrank the system's
    // choice.
    QFile::remove(userList());
    registerType(QStringLiteral("/opt/orvanta/bin/orvanta"));
    EXPECT_FALSE(QFile::exists(userList()));
}

TEST_F(FileAssociationXdgTest, unwritableFolderShowsTheWarningAndStops)
{
    // A folder name that reads like markup is shown as it is.
    QFile blocker(m_dir.filePath(QStringLiteral("<i>blocker")));
    // A plain file takes the place of the data directory, so creating folders below it fails even
    // for root, whom missing write permission would not stop.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
    QString title;
    QString text;
    // Starts with a value that fails the check below, so PlainText can only come from the message
    // box.
    Qt::TextFormat format = Qt::AutoText;
    // Has to be set up before registerType, because the modal box blocks that call until it is
    // closed.
    answerNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            format = box->textFormat();
        }
        modal->close();
    });
    registerType(QStringLiteral("/opt/orvanta/bin/orvanta"));
    EXPECT_EQ(title, QStringLiteral("Error in setting Registry values"));
    EXPECT_TRUE(text.contains(QStringLiteral("<i>blocker/mime/packages/orvanta-project.xml"))) << text.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
    // The failure must also stop the later steps, or the list would name a desktop file that was
    // not written.
    EXPECT_FALSE(QFile::exists(userList()));
}

} // namespace
