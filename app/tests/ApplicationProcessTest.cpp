// The program and the launch probe in processes of their own, each with its own home, settings,
// desktop and runtime folders, and every web address on this machine.
#include "TestService.h"

#include <ProjectController.h>
#include <TestPaths.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A sample model installed on the machine, outside the test's folders. The one test that needs it
// copies it into its own home first and stops there when the file is absent.
const QString SpiderModel = QStringLiteral("/usr/share/assimp/models/FBX/spider.fbx");

// One isolated installation: the program finds nothing of the user's, and a service it might
// call is a closed port here unless a test points it elsewhere.
class Installation
{
public:
    // Builds the folders first, then the environment that start gives to each child process. The
    // test's own process keeps its environment, so code that runs inside it is not redirected.
    Installation()
    {
        for (const char* folder : {"config", "data", "cache", "runtime", "tmp", "Documents"})
            QDir(m_home.path()).mkpath(QString::fromLatin1(folder));
        // The XDG rules want the runtime folder open to its owner alone, and Qt checks the mode
        // before using it. mkpath by itself leaves whatever the umask allows, often read access
        // for others.
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A copy of the caller's environment, so search paths for programs and libraries stay
        // valid. The inserts below replace the variables that would lead to the user's folders or
        // to a real display.
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_CONFIG_HOME", path("config"));
        m_environment.insert("XDG_DATA_HOME", path("data"));
        m_environment.insert("XDG_CACHE_HOME", path("cache"));
        m_environment.insert("XDG_RUNTIME_DIR", path("runtime"));
        m_environment.insert("TMPDIR", path("tmp"));
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Has to follow the assignment of m_environment, which would otherwise discard these
        // variables.
        setServiceAddress("https://127.0.0.1:9");
    }

    // Takes relative names only: QTemporaryDir::filePath answers an absolute one with a warning
    // and an empty string.
    QString path(const QString& relative) const { return m_home.filePath(relative); }
    // seed writes here and settings reads here, so this must stay the path the program itself
    // derives from XDG_CONFIG_HOME. If the two drift apart, seeded values are ignored and stored
    // ones look absent.
    QString settingsFile() const { return path("config/orvanta.org/Orvanta.conf"); }

    // Reaches only processes started afterwards, because start hands each one a copy of the
    // environment. The "/p" added for the metrics address is the route the tests register at their
    // TestService.
    void setServiceAddress(const QString& base)
    {
        m_environment.insert("ORV_WEB_BASE_URL", base);
        m_environment.insert("ORV_API_BASE_URL", base);
        m_environment.insert("ORV_METRICS_URL", base + "/p");
    }
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }

    // The settings file's [General] lines; updates stay off unless a test says otherwise.
    void seed(const QStringList& lines, bool autoUpdates = false)
    {
        // The constructor makes only "config"; the organization's folder below it does not exist
        // before the first seed.
        QDir().mkpath(QFileInfo(settingsFile()).path());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Replaces the whole file. seed({"firstStart=false"}) writes "[General]",
        // "autoUpdatesEnabled=false" and "firstStart=false", one per line. An entry may itself be
        // a section header, which ends [General] for the entries after it, so keys meant for
        // [General] go before it.
        QStringList all = lines;
        all.prepend(QStringLiteral("autoUpdatesEnabled=%1").arg(autoUpdates ? "true" : "false"));
        file.write(("[General]\n" + all.join('\n') + "\n").toUtf8());
    }

    // "section/key" -> raw value, as Python's configparser reads the file.
    QMap<QString, QString> settings() const
    {
        // Read by a second parser rather than QSettings, so the test sees what is really on disk
        // and no cached value. optionxform keeps the case of the keys, which configparser would
        // lower; RawConfigParser leaves percent signs alone; strict=False accepts repeated keys. A
        // missing file is skipped by read and gives an empty map, which lets callers poll before
        // the program has written anything.
        QProcess python;
        python.start("python3", {"-c",
                                 "import configparser, sys\n"
                                 "c = configparser.RawConfigParser(strict=False)\n"
                                 "c.optionxform = str\n"
                                 "c.read(sys.argv[1])\n"
                                 "for s in c.sections():\n"
                                 "    for k, v in c.items(s):\n"
                                 "        print(s + '/' + k + '=' + v)\n",
                                 settingsFile()});
        EXPECT_TRUE(python.waitForFinished(10000));
        QMap<QString, QString> values;
        // Only the first "=" separates key and value, so a value that contains "=" stays whole:
        // "General/a=b=c" becomes "General/a" with "b=c".
        for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            values.insert(line.section('=', 0, 0), line.section('=', 1));
        return values;
    }

    // Returns at once, without waiting for the program to come up. The process has no parent, so
    // the caller owns it; destroying a QProcess that still runs kills its program.
    QProcess* start(const QString& program, const QStringList& arguments)
    {
        auto* process = new QProcess;
        process->setProcessEnvironment(m_environment);
        // Relative file names on the command line are resolved from here, which the tests with
        // "second.ovx" and "missing.ovx" rely on.
        process->setWorkingDirectory(m_home.path());
        // Programs are taken from the folder of the test binary, so the ones just built are tested
        // and not an installed copy.
        process->start(QCoreApplication::applicationDirPath() + "/" + program, arguments);
        return process;
    }

    struct Run
    {
        // Stays -1 when the program crashed, so a crash cannot pass for an exit code of 0.
        int exitCode = -1;
        QStringList lines;
    };

    // A run that ends by itself.
    Run run(const QString& program, const QStringList& arguments)
    {
        std::unique_ptr<QProcess> process(start(program, arguments));
        Run result;
        // Twice Qt's default limit of 30 seconds. Use run only for starts that end by themselves;
        // a program that stays open fails here after a minute.
        EXPECT_TRUE(process->waitForFinished(60000)) << program.toStdString();
        if (process->exitStatus() == QProcess::NormalExit)
            result.exitCode = process->exitCode();
        // Standard output only; messages on standard error are not among the lines. Skipping empty
        // parts also drops the empty piece after the last newline.
        result.lines = QString::fromUtf8(process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return result;
    }

    // Runs the program until its launch has recorded the first start, which follows the
    // command-line switches, then ends it.
    void runUntilLaunched(const QStringList& arguments)
    {
        // The settings file is the only signal used, so the seed must not already contain
        // "firstStart=false"; the loop would then end before the program had done anything.
        std::unique_ptr<QProcess> process(start("orvanta", arguments));
        const QDeadlineTimer deadline(60000);
        while (settings().value("General/firstStart") != "false" && !deadline.hasExpired() &&
               process->state() != QProcess::NotRunning)
            QThread::msleep(100);
        // Read once more because the loop also ends when time runs out or the program exits, and
        // an exiting program may have written the value after the last look.
        EXPECT_EQ(settings().value("General/firstStart"), "false") << arguments.join(' ').toStdString();
        // A hard kill gives the program no chance to save on exit, so what the tests read
        // afterwards was written during the launch.
        process->kill();
        process->waitForFinished(10000);
    }

    // The digest under which the settings remember that the consent text was shown.
    static QString consentDigest()
    {
        // Computed from the text in the source tree, so a change to the consent text needs no new
        // constant here. The result is 32 lower-case hexadecimal digits.
        QFile text(TestPaths::sourceDir() + "/resources/tracking.txt");
        EXPECT_TRUE(text.open(QIODevice::ReadOnly));
        return QString::fromLatin1(QCryptographicHash::hash(text.readAll(), QCryptographicHash::Md5).toHex());
    }
    // Two settings lines in one string, joined by a newline. seed joins its entries the same way,
    // so this counts as a single entry of its list; both keys belong to [General].
    static QString consentAnswered(bool tracking)
    {
        return QStringLiteral("trackingAgreementPresented=%1\nsendStatisticsEnabled=%2")
            .arg(consentDigest(), tracking ? "true" : "false");
    }

    // Saves an empty project below the home and answers its absolute path. The controller runs in
    // the test's own process, where m_environment does not apply.
    QString newProject(const QString& name) const
    {
        const QString file = path(name);
        ProjectController controller;
        controller.newProject();
        controller.saveProject(file);
        return file;
    }

private:
    // Deleted with its contents when the Installation goes. Tests declare their processes after
    // the Installation, so these are destroyed, and thereby ended, while the folder still exists.
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Compares the whole map, so a fifth key left behind fails just as a lost one does. The seed mixes
// the four kept keys with others, among them the autoUpdatesEnabled line that seed adds and a key
// in another section.
TEST(ApplicationProcess, flushKeepsExactlyTheFourKeysAndOpensNothing)
{
    Installation installation;
    const QString project = installation.newProject("kept.ovx");
    // The "[windowSettings]" entry opens a second section, so "geometry" is read back as
    // "windowSettings/geometry" if the flush leaves it.
    installation.seed({"firstStart=false", "firstStartDate=2026-01-02", "statisticsUUID=0123456789abcdef0123456789abcdef",
                       "trackingSession=s1", "lastModelFileImportPath=/models", "sendStatisticsEnabled=true",
                       "[windowSettings]", "geometry=abc"});
    const Installation::Run run = installation.run("orvanta", {project, "--flushsettings"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, QStringList({"Flushing all settings"}));
    const QMap<QString, QString> expected{{"General/firstStart", "false"},
                                          {"General/firstStartDate", "2026-01-02"},
                                          {"General/statisticsUUID", "0123456789abcdef0123456789abcdef"},
                                          {"General/trackingSession", "s1"}};
    // No recent file, no window state: the project was not opened and no window was shown.
    EXPECT_EQ(installation.settings(), expected);

    // Nor is the project handed to a running instance.
    std::unique_ptr<QProcess> running(installation.start("orvanta", {}));
    // The instance file in the runtime folder marks the point from which later starts can reach
    // this one. Without the wait the second start could run before there was anything to hand the
    // project to.
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(installation.path("runtime/Orvanta.instance")) && !deadline.hasExpired())
        QThread::msleep(50);
    const Installation::Run second = installation.run("orvanta", {project, "--flushsettings"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.lines, QStringList({"Flushing all settings"}));
    running->kill();
    running->waitForFinished(10000);
    // A project that was handed over would be listed here by the running instance, as
    // aDocumentTheRunningInstanceDoesNotTakeLeavesItReachable shows for one that is.
    EXPECT_FALSE(installation.settings().contains("General/recentFileList"));
}

TEST(ApplicationProcess, trackingSwitchesEndOffInEitherOrderAndAFlushRemovesThem)
{
    // The order makes no difference: "off" wins even when --enable-tracking is written last.
    for (const QStringList& switches : {QStringList{"--enable-tracking", "--disable-tracking"},
                                        QStringList{"--disable-tracking", "--enable-tracking"}}) {
        Installation installation;
        // Seeded as "true", so the "false" expected below can only come from the switches.
        installation.seed({Installation::consentAnswered(true)});
        installation.runUntilLaunched(switches);
        EXPECT_EQ(installation.settings().value("General/sendStatisticsEnabled"), "false") << switches.join(' ').toStdString();

        // A second home, without any stored answer: the switches must leave no
        // sendStatisticsEnabled behind when the same start also flushes. That start ends by
        // itself, so run can be used in place of runUntilLaunched.
        Installation flushed;
        flushed.seed({});
        EXPECT_EQ(flushed.run("orvanta", switches + QStringList{"--flushsettings"}).exitCode, 0);
        EXPECT_FALSE(flushed.settings().contains("General/sendStatisticsEnabled"));
    }
}

// Starts the program (or the launch probe) without documents and waits until it serves later
// starts.
std::unique_ptr<QProcess> startRunningInstance(Installation& installation, const QString& program = "orvanta")
{
    // The installation must outlive the returned process, which uses its folders and which the
    // caller has to stop.
    std::unique_ptr<QProcess> running(installation.start(program, {}));
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(installation.path("runtime/Orvanta.instance")) && !deadline.hasExpired())
        QThread::msleep(50);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns one.
    EXPECT_TRUE(QFile::exists(installation.path("runtime/Orvanta.instance")));
    return running;
}

// Ends the program without letting it save, then waits until it is gone, so later reads of the
// settings meet no further writes. The caller keeps ownership of the process.
void stop(QProcess* process)
{
    process->kill();
    process->waitForFinished(10000);
}

TEST(ApplicationProcess, trackingSwitchesApplyWhenTheDocumentGoesToARunningInstance)
{
    for (const bool enable : {false, true}) {
        Installation installation;
        // Seeded with the opposite of what the switch asks for. With --disable-tracking the file
        // starts at "true" and must end at "false", so an ignored switch cannot pass.
        installation.seed({Installation::consentAnswered(!enable)});
        const QString project = installation.newProject("handed.ovx");
        std::unique_ptr<QProcess> running = startRunningInstance(installation);
        const QString option = enable ? "--enable-tracking" : "--disable-tracking";
        // An exit within run's limit shows that this start did not open a window of its own and
        // stay, but left the document to the first one.
        EXPECT_EQ(installation.run("orvanta", {option, project}).exitCode, 0) << option.toStdString();
        EXPECT_EQ(installation.settings().value("General/sendStatisticsEnabled"), enable ? "true" : "false")
            << option.toStdString();
        stop(running.get());
    }
}

TEST(ApplicationProcess, aDocumentTheRunningInstanceDoesNotTakeLeavesItReachable)
{
    Installation installation;
    installation.seed({Installation::consentAnswered(false)});
    const QString taken = installation.newProject("taken.ovx");
    const QString later = installation.newProject("later.ovx");
    std::unique_ptr<QProcess> running = startRunningInstance(installation);
    const QByteArray socket = QFile::encodeName(installation.path("runtime/Orvanta.instance"));
    // Inode numbers show whether the socket file was replaced. A second start that removed it and
    // listened on the same path would leave a file of the same name, normally with another inode,
    // and later starts would reach the wrong program.
    struct stat before{};
    ASSERT_EQ(stat(socket.constData(), &before), 0);

    // No frame holds this path: the second start keeps it and runs on its own.
    const QString tooLong(70000, QLatin1Char('x'));
    // The long name is 70000 one-byte characters, below the 128 KiB that Linux allows for one
    // argument, so it does reach the program.
    std::unique_ptr<QProcess> second(installation.start("orvanta", {taken, tooLong}));
    QByteArray errors;
    const QDeadlineTimer deadline(60000);
    // waitForReadyRead only paces the loop here; the text is collected from standard error on
    // every round, whether or not the wait reported data. Appending to errors matters because the
    // message may arrive in pieces.
    while (!errors.contains("did not take") && !deadline.hasExpired() && second->state() != QProcess::NotRunning) {
        second->waitForReadyRead(100);
        errors += second->readAllStandardError();
    }
    EXPECT_TRUE(errors.contains("did not take")) << errors.right(2000).toStdString();
    // Leaving the loop could also mean that the second start had exited; it has to go on running
    // with the path it kept.
    EXPECT_EQ(second->state(), QProcess::Running);
    struct stat after{};
    ASSERT_EQ(stat(socket.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // The first instance still takes what later starts hand over.
    EXPECT_EQ(installation.run("orvanta", {later}).exitCode, 0);
    const QDeadlineTimer opened(60000);
    // The start that hands over may end before the first instance has opened the file, so its exit
    // code of 0 does not yet mean that the list is written.
    while (!installation.settings().value("General/recentFileList").contains("later.ovx") && !opened.hasExpired())
        QThread::msleep(100);
    // Read once into a variable so both checks look at the same state of the list.
    const QString recent = installation.settings().value("General/recentFileList");
    EXPECT_TRUE(recent.contains("taken.ovx")) << recent.toStdString();
    EXPECT_TRUE(recent.contains("later.ovx")) << recent.toStdString();
    stop(second.get());
    stop(running.get());
}

TEST(ApplicationProcess, aDeclinedConsentQuestionDoesNotStopTheNextLaunch)
{
    TestService service({TestService::Route("/p", "{}")});
    ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
    Installation installation;
    // The address and the certificate must both be set before start, which copies the environment
    // into the process.
    installation.setServiceAddress(service.baseUrl());
    installation.setEnvironment("ORV_EXTRA_CA_CERTS", service.certificateFile());
    // The update check follows the question: it comes only when nothing waits for an answer.
    installation.seed({Installation::consentAnswered(false)}, true);
    std::unique_ptr<QProcess> process(installation.start("orvanta", {}));
    // The answer on file is "no", and nobody answers a dialog in this test. A question asked again
    // would hold back the update check, and no request would arrive.
    EXPECT_TRUE(service.waitForRequests(1, 60000));
    stop(process.get());
    EXPECT_EQ(installation.settings().value("General/sendStatisticsEnabled"), "false");
}

TEST(ApplicationProcess, theBuildShipsTheHelpDocumentsBesideTheProgram)
{
    // Where the program looks for them: the resources folder beside its own folder.
    const QString shipped = QCoreApplication::applicationDirPath() + "/../resources/documents/";
    // Compared byte for byte, so an outdated copy from an earlier build fails as well as a missing
    // one. Reading the source file also guards against two empty reads that would compare equal.
    for (const char* name : {"LicenseAgreement.html", "Acknowledgements.html"}) {
        QFile copy(shipped + name);
        QFile source(TestPaths::sourceDir() + "/resources/documents/" + name);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(copy.readAll(), source.readAll()) << name;
    }
}

TEST(ApplicationProcess, switchesWrittenOtherwiseAreIgnored)
{
    Installation installation;
    installation.seed({"lastModelFileImportPath=/models"});
    // Reaching the recorded first start shows that neither switch ended the launch. A recognized
    // flush would have removed lastModelFileImportPath, which is not among the four keys it keeps.
    installation.runUntilLaunched({"--FLUSHSETTINGS", "--foo"});
    EXPECT_EQ(installation.settings().value("General/lastModelFileImportPath"), "/models");
}

TEST(ApplicationProcess, everyStartRegistersTheProjectTypeWithTheDesktop)
{
    Installation installation;
    installation.seed({});
    installation.runUntilLaunched({});
    // Checked right after the program was killed at its recorded first start, so the registration
    // has to be finished before that record is written.
    for (const char* file : {"data/mime/packages/orvanta-project.xml", "data/applications/orvanta-project.desktop",
                             "data/icons/hicolor/48x48/mimetypes/application-x-orvanta-project.png"})
        EXPECT_TRUE(QFile::exists(installation.path(QString::fromLatin1(file)))) << file;
    QFile desktop(installation.path("data/applications/orvanta-project.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    // The semicolon belongs to the match: desktop entries end each item of a list with it, and
    // without it a longer type name would match too.
    EXPECT_TRUE(desktop.readAll().contains("MimeType=application/x-orvanta-project;"));
}

TEST(ApplicationProcess, enablingTrackingPostsTheOptIn)
{
    TestService service({TestService::Route("/p", "{}")});
    ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
    Installation installation;
    installation.setServiceAddress(service.baseUrl());
    installation.setEnvironment("ORV_EXTRA_CA_CERTS", service.certificateFile());
    // Only the digest is stored, without an answer. No question is due, so the opt-in must come
    // from the switch.
    installation.seed({"trackingAgreementPresented=" + Installation::consentDigest()});
    std::unique_ptr<QProcess> process(installation.start("orvanta", {"--enable-tracking"}));
    bool optIn = false;
    const QDeadlineTimer deadline(60000);
    while (!optIn && !deadline.hasExpired()) {
        // Waits for one request more than have arrived, for at most a second: with two received,
        // it waits for the third. Other messages may come before the opt-in, so a fixed count
        // would not do, and the short limit keeps the deadline effective.
        service.waitForRequests(int(service.requests().size()) + 1, 1000);
        // Every round looks through all requests again, so one that came in between two waits is
        // not missed.
        for (const QJsonObject& request : service.requests())
            optIn = optIn || request.value("body").toString().contains("\"opt\":\"in\"");
    }
    process->kill();
    process->waitForFinished(10000);
    EXPECT_TRUE(optIn);
}

// The launch probe's lines without the consent question's.
QStringList launch(Installation& installation, const QStringList& arguments)
{
    const Installation::Run run = installation.run("orv_app_launch_probe", arguments);
    EXPECT_EQ(run.exitCode, 0);
    QStringList lines = run.lines;
    // Lets tests about windows seed nothing about consent. Tests about the question itself call
    // run directly, as the line would be gone here.
    lines.removeIf([](const QString& line) { return line.startsWith("modal ConsentQuestion"); });
    return lines;
}

// The entries in tool bar order, joined by "|", with "&" before the shortcut letter. The
// comparisons are exact, so adding, moving or renaming an entry means changing this text.
const QString Toolbar = "toolbar &Open project...|&Save project|Add &model...|&Remove model|&Texture types|Tutorials...|"
                        "Send feedback ...";

TEST(ApplicationLaunch, withoutFilesOneEmptyWindowWhoseToolBarHasNoNewProject)
{
    Installation installation;
    installation.seed({});
    EXPECT_EQ(launch(installation, {}), QStringList({"window untitled " + Toolbar, "running"}));
    // Unknown switches must not be taken for file names, which would bring an error box before the
    // window.
    EXPECT_EQ(launch(installation, {"--foo", "--FLUSHSETTINGS"}), QStringList({"window untitled " + Toolbar, "running"}));
}

TEST(ApplicationLaunch, twoProjectsOpenTwoWindowsAndNoEmptyOne)
{
    Installation installation;
    installation.seed({});
    const QString first = installation.newProject("first.ovx");
    const QString second = installation.newProject("second.ovx");
    // One path is absolute and one relative; both must be shown as absolute, so the second is
    // resolved from the working folder set in start.
    QStringList lines = launch(installation, {first, "second.ovx"});
    // The test does not fix the order in which the two windows are reported. After sorting,
    // "running" comes before the "window" lines, and "first.ovx" before "second.ovx".
    lines.sort();
    EXPECT_EQ(lines, QStringList({"running", "window " + first + " " + Toolbar, "window " + second + " " + Toolbar}));
}

TEST(ApplicationLaunch, aModelFileGivesTheErrorBoxThenOneEmptyWindowAndKeepsRunning)
{
    Installation installation;
    installation.seed({});
    const QString model = installation.path("spider.fbx");
    ASSERT_TRUE(QFile::copy(SpiderModel, model));
    const QStringList lines = launch(installation, {model});
    // Stops here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "modal QMessageBox Error|'" + model
                            + "' is a model, not a project file (.fbx models are added with Add model)");
    EXPECT_EQ(lines.mid(1), QStringList({"window untitled " + Toolbar, "running"}));
}

TEST(ApplicationLaunch, theConsentQuestionComesUntilTheTextWasAnswered)
{
    struct Case
    {
        QStringList settings;
        bool asked;
    };
    const Case cases[] = {
        {{}, true},
        {{Installation::consentAnswered(false)}, false},
        {{Installation::consentAnswered(true)}, false},
        // Another consent text counts as never shown.
        {{"trackingAgreementPresented=00000000000000000000000000000000", "sendStatisticsEnabled=true"}, true},
    };
    // A new installation for each case, so an answer stored by one launch cannot silence the
    // question in the next.
    for (const Case& c : cases) {
        Installation installation;
        installation.seed(c.settings);
        const Installation::Run run = installation.run("orv_app_launch_probe", {});
        EXPECT_EQ(run.lines.first().startsWith("modal ConsentQuestion"), c.asked) << c.settings.join(' ').toStdString();
        EXPECT_EQ(run.lines.last(), "running");
    }
}

TEST(ApplicationLaunch, acceptingTheConsentOnAFirstRunAlsoSendsTheFirstStartMessages)
{
    TestService service({TestService::Route("/p", "{}")});
    ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
    // Both launches ask for consent, as neither seed holds a digest; they differ only in
    // firstStart. The opt-in is expected from both, the "first start" event from the first alone.
    for (const bool firstRun : {true, false}) {
        Installation installation;
        installation.setServiceAddress(service.baseUrl());
        installation.setEnvironment("ORV_EXTRA_CA_CERTS", service.certificateFile());
        installation.setEnvironment("ORV_PROBE_CONSENT", "accept");
        installation.seed(firstRun ? QStringList() : QStringList{"firstStart=false"});
        // The service collects requests over both launches. If the first one left two, before is
        // 2, the wait is for a third, and mid(2) leaves out the earlier bodies, which hold the
        // "first start" event.
        const qsizetype before = service.requests().size();
        const Installation::Run run = installation.run("orv_app_launch_probe", {});
        EXPECT_TRUE(run.lines.first().startsWith("modal ConsentQuestion"));
        service.waitForRequests(int(before) + 1);
        QString bodies;
        for (const QJsonObject& request : service.requests().mid(before))
            bodies += request.value("body").toString();
        EXPECT_TRUE(bodies.contains("\"opt\":\"in\"")) << bodies.toStdString();
        EXPECT_EQ(bodies.contains("\"e\":\"first start\""), firstRun) << bodies.toStdString();
    }
}

TEST(ApplicationLaunch, aFileHandedToTheRunningInstanceThatCannotBeOpenedGetsTheBoxOfAFirstStart)
{
    Installation installation;
    installation.seed({Installation::consentAnswered(false)});
    installation.setEnvironment("ORV_PROBE_OPENS", "1");
    const QString missing = installation.path("missing.ovx");
    // This launch supplies the reference: its first line is compared below with the box the
    // running instance shows for the same file.
    const QStringList firstStart = launch(installation, {missing});
    ASSERT_FALSE(firstStart.isEmpty());
    EXPECT_EQ(firstStart.first(), "modal QMessageBox Error|Failed to open file '" + missing + "': No such file or directory");

    std::unique_ptr<QProcess> running = startRunningInstance(installation, "orv_app_launch_probe");
    // Named relative to the second start's folder, as a user types it.
    EXPECT_EQ(installation.run("orvanta", {"missing.ovx"}).exitCode, 0);
    // No stop here: the probe must end by itself, and its output is read only after that.
    EXPECT_TRUE(running->waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(running->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({firstStart.first(), "window untitled " + Toolbar, "running"}));
}

} // namespace
