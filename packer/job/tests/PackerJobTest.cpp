/*
 * Runs packer jobs end to end on small generated projects and checks the signals, messages, usage
 * events and output files a user would get. A test fills a project through SampleProject or
 * FbxFixture, connects a Recording to the job before starting it, and lets the event loop turn so
 * that queued signals arrive before anything is compared. Events captures the usage events of a
 * run, and snapshot holds the output folder's bytes, to show that a failed or aborted run changed
 * nothing. Some checks start external programs, so pngcheck, assimp and convert must be installed.
 */
#include "ExportFixture.h"
#include "JobTestScene.h"

#include <AbortJob.h>
#include <FbxFixture.h>
#include <FileTools.h>
#include <GLinkDispatcher.h>
#include <GraphicsModelFile.h>
#include <GraphicsModelFileFbx.h>
#include <ImageCache.h>
#include <ImageLoader.h>
#include <Metrics.h>
#include <OutputSettings.h>
#include <PackerJob.h>
#include <PropertyFilename.h>
#include <PropertyListT.h>
#include <RunSettings.h>
#include <Scene.h>
#include <TestFifo.h>
#include <Texture.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace JobTesting;

namespace {

// Assimp samples copied into folders of a temporary project, every texture they name
// generated beside them, loaded through the project as the application loads them.
struct SampleProject
{
    // Declared before the project so that it is destroyed after it: the folder and its files stay
    // on disk as long as the project exists.
    QTemporaryDir dir;
    ProjectPtr project = ProjectPtr::create();

    // Returns false at the first step that fails, and the project's list then gets no entry.
    // Samples go into a folder named after the model, so "spider.fbx" lands in "spider/spider.fbx"
    // and textures of the same name in two samples do not meet.
    bool addSample(const QString& sampleName, QSize textureSize, quint32 seed)
    {
        const QString folder = dir.filePath(QFileInfo(sampleName).completeBaseName());
        QDir().mkpath(folder);
        const QString copy = folder + "/" + sampleName;
        if (!QFile::copy(samplePath(sampleName), copy))
            return false;
        // The texture names stand inside the model, so a throwaway load has to read them first.
        // The entry that joins the project is loaded further down, once the images exist.
        GraphicsModelFileFbx scratch(nullptr, nullptr);
        if (!scratch.load(copy) || !scratch.scene())
            return false;
        for (const Texture* texture : scratch.scene()->textures()) {
            const QString file = folder + "/" + texture->fileName(true);
            // A file that two materials name is generated once. The seed advances only when an
            // image is really made, because the right-hand side is not evaluated for a file that
            // exists, so each generated image has a seed of its own.
            if (!QFileInfo::exists(file) && !noiseImage(textureSize, seed++).save(file))
                return false;
        }
        auto entry = QSharedPointer<GraphicsModelFile>::create(project.data());
        if (!entry->load(copy))
            return false;
        project->modelFileList()->appendSharedNoUndo(entry);
        return true;
    }
    // Only a path: nothing here creates the folder, so tests can check that a refused run has left
    // none.
    QString output() const { return dir.filePath("out"); }
};

// Delivers what other threads have queued for this one. Several rounds with short pauses, about 25
// ms in all, also catch events that are posted while an earlier round is being handled.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// What a job has told its listener, in order of arrival. The receiver is the last member and so
// the first destroyed, which cuts the connections before the lists that the lambdas write to are
// gone.
struct Recording
{
    QList<QPair<int, QString>> progress;
    QStringList info;
    QStringList errors;
    int finished = 0;
    // The thread on which the handler ran, not the one that emitted the signal; it shows that the
    // signal was delivered to the receiver's thread.
    QThread* finishedOn = nullptr;
    // Lives on the test's thread: signals from the worker arrive queued, as in a dialog.
    QObject receiver;

    // Call it once per job and before the run starts: signals emitted earlier are lost, and a
    // second call would record each signal twice.
    void listen(PackerJob& job)
    {
        QObject::connect(&job, &PackerJob::progress, &receiver, [this](int value, const QString& text) {
            progress.append({value, text});
        });
        QObject::connect(&job, &PackerJob::infoMessage, &receiver, [this](const QString& line) { info.append(line); });
        QObject::connect(&job, &PackerJob::errorMessage, &receiver, [this](const QString& line) { errors.append(line); });
        QObject::connect(&job, &PackerJob::finished, &receiver, [this]() {
            ++finished;
            finishedOn = QThread::currentThread();
        });
    }
    // Runs the job to its end on this thread and lets its queued signals arrive.
    void runToEnd(PackerJob& job, const ProjectPtr& project)
    {
        listen(job);
        job.runBlocking(project);
        settle();
    }
    // The percentages without their texts, for checks of order and range; empty when no progress
    // has arrived.
    QList<int> values() const
    {
        QList<int> list;
        for (const auto& step : progress)
            list.append(step.first);
        return list;
    }
};

// Records usage events while it lives. The observer is set through a static function and captures
// this object, so keep one instance at a time and create it before the run whose events are
// wanted.
struct Events
{
    Events()
    {
        Metrics::initialize();
        Metrics::instance()->setTrackingEnabled(true);
        Metrics::setSubmitObserver([this](const QString& name, const QJsonObject& properties) {
            names.append(name);
            all.append(properties);
        });
    }
    ~Events()
    {
        // The observer goes first, so that an event sent during the shutdown can no longer reach
        // this object.
        Metrics::setSubmitObserver({});
        Metrics::shutdown();
    }
    // Gives the first event of that name. For a name that was never sent, indexOf returns -1 and
    // value then yields an empty object, so a check on a missing event fails on its value instead
    // of reading outside the list.
    QJsonObject of(const QString& name) const { return all.value(names.indexOf(name)); }
    // Runs parallel to the list below: the entries at one index belong to the same event, as the
    // observer appends to both.
    QStringList names;
    QList<QJsonObject> all;
};

// Maps each file's path below the folder to its content, so two snapshots are equal when the same
// files hold the same bytes. Time stamps are not compared, and a file that cannot be opened counts
// as empty.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : filesBelow(folder)) {
        QFile file(folder + "/" + name);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

TEST(PackerJobFunctions, SecondsForUsageEvents)
{
    // Rounding happens twice: first to whole seconds, then from ten seconds on to one leading
    // digit. 14499 ms become 14 s and then 10, while 14500 ms become 15 s and then 20; rounding
    // 14.5 s straight to tens would give 10. In the same way 94999 ms become 95 s and then 100.
    const struct
    {
        int ms;
        int seconds;
    } cases[] = {{0, 0},         {499, 0},       {500, 1},       {9499, 9},     {9500, 10},
                 {14499, 10},    {14500, 20},    {47000, 50},    {94999, 100},  {123000, 100},
                 {150000, 200},  {999999, 1000}, {2000000000, 2000000}};
    for (const auto& c : cases)
        EXPECT_EQ(roundSecondsForMetrics(c.ms), c.seconds) << c.ms;
}

TEST(PackerJobFunctions, RatioPercentagesInStepsOfTen)
{
    // Halves round away from zero: 0.75 is 7.5 steps of ten and gives 80, while 0.049 is 0.49
    // steps and gives 0. Ratios above 1 and below 0 are not clamped, and a ratio that is not a
    // number counts as 0.
    const struct
    {
        double ratio;
        int percent;
    } cases[] = {{0.734, 70}, {0.75, 80}, {0.0, 0}, {1.26, 130}, {0.049, 0}, {-0.26, -30}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ratioPercentage(c.ratio), c.percent) << c.ratio;
}

TEST(PackerJobRun, TwoSamplesRunOnAWorkerToACompleteOutputFolder)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(256, 256), 1));
    ASSERT_TRUE(sample.addSample("maxPbrMaterial_metalRough.fbx", QSize(128, 128), 50));
    // A folder name that needs both URL encoding and HTML escaping.
    const QString output = sample.dir.filePath("out <&'#%>");
    sample.project->outputSettings()->setOutputDirectory(output);
    sample.project->outputSettings()->setMaxTextureSize(1024);

    Events events;
    AbortJob abort;
    PackerJob job(&abort);
    Recording run;
    // Connected before the loop's quit below, so the recorded finish is queued ahead of the quit
    // and has been handled when the loop ends.
    run.listen(job);
    QEventLoop loop;
    // Queued on purpose: a quit that arrived before exec() would have no effect, whereas a posted
    // one waits until the loop runs.
    QObject::connect(&job, &PackerJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    job.runAsync(sample.project);
    EXPECT_EQ(run.progress.size(), 0) << "nothing before the event loop runs";
    // An upper bound for a run that never reports its end: the loop then quits with no finish
    // recorded, and the next assertion fails instead of the test hanging.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    settle();

    ASSERT_EQ(run.finished, 1);
    EXPECT_EQ(run.finishedOn, QThread::currentThread()) << "queued to the job's thread";
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();

    const QList<int> values = run.values();
    // The indexing below needs five steps: loading, analysing, at least one packing step,
    // exporting and done. With eight steps, indices 2 to 5 are packing, 6 is the export and 7 the
    // end.
    ASSERT_GE(values.size(), 5);
    EXPECT_EQ(run.progress.first(), qMakePair(0, QStringLiteral("Loading 3D model files...")));
    EXPECT_EQ(run.progress[1], qMakePair(5, QStringLiteral("Analysing polygon meshes...")));
    // The first pass compares with the 5 of the analysis, so the values are shown to rise from
    // there through the whole packing phase.
    for (int i = 2; i < values.size() - 2; ++i) {
        EXPECT_TRUE(values[i] >= 10 && values[i] <= 90) << values[i];
        EXPECT_LE(values[i - 1], values[i]);
        EXPECT_TRUE(run.progress[i].second.startsWith("Packing shape ")) << run.progress[i].second.toStdString();
    }
    EXPECT_EQ(values[values.size() - 3], 90) << "packing ends at 90";
    EXPECT_EQ(run.progress[values.size() - 2], qMakePair(90, QStringLiteral("Exporting textures...")));
    EXPECT_EQ(run.progress.last(), qMakePair(100, QStringLiteral("Done!")));

    // Input summary, result summary and link, as the user reads them.
    const QStringList textures = QDir(output + "/textures").entryList(QDir::Files);
    // Copied textures are told from packed ones by their file name alone: a leading "u" marks a
    // copy. The counts expected in the summary below rest on this.
    const QStringList copied = textures.filter(QRegularExpression("^u"));
    // Twelve is the shortest possible list: five lines of input summary, the result heading with
    // its five lines, and the link. The list of copied textures comes on top when there is one.
    ASSERT_GE(run.info.size(), 12);
    EXPECT_EQ(run.info[0], "Packer input:");
    EXPECT_TRUE(QRegularExpression("^    [1-9][0-9]* texture files$").match(run.info[1]).hasMatch());
    // Sizes are shown in whole units, and these images are small: 256 x 256 is less than 0.07
    // megapixels, so a handful of them still reads as 0.
    EXPECT_EQ(run.info[2], "    0 MB on disk");
    EXPECT_EQ(run.info[3], "    0 megapixels image data");
    EXPECT_EQ(run.info[4], "");
    if (!copied.isEmpty()) {
        EXPECT_TRUE(run.info[5].startsWith("Following textures will just be copied instead of packed"));
    }
    const int result = int(run.info.indexOf("Packer result:"));
    // The index is -1 when the heading is missing, and the input summary fills places 0 to 4, so
    // anything up to 4 is wrong.
    ASSERT_GT(result, 4);
    EXPECT_EQ(run.info[result + 1], QStringLiteral("    %1 packed textures").arg(textures.size() - copied.size()));
    EXPECT_EQ(run.info[result + 2], QStringLiteral("    %1 copied textures").arg(copied.size()));
    EXPECT_EQ(run.info[result + 3], "    0 MB on disk");
    EXPECT_TRUE(QRegularExpression("^    [0-9]+ megapixels image data$").match(run.info[result + 4]).hasMatch());
    EXPECT_EQ(run.info[result + 5], "");
    const QString link = run.info.last();
    // Full URL encoding turns the space, "<", ">", "#" and "%" into escapes but leaves the
    // apostrophe and the ampersand, which are legal in a path. Inside the attribute the first
    // would end the quoted value and the second could begin an entity, so both are escaped by
    // hand. The visible text needs HTML escaping instead.
    EXPECT_EQ(link, QStringLiteral("<a href='%1'>%2</a>")
                        .arg(QUrl::fromLocalFile(output).toString(QUrl::FullyEncoded)
                                 .replace("'", "%27")
                                 .replace("&", "%26"),
                             output.toHtmlEscaped()));
    EXPECT_FALSE(link.contains("<&"));
    // The way back: the text between the first two apostrophes is the link's target, and decoding
    // it must give the very folder that was set.
    EXPECT_EQ(QUrl(link.section('\'', 1, 1)).toLocalFile(), output);

    // The outputs as an outside reader sees them.
    QStringList written;
    for (const QString& file : ownFiles(output))
        written.append(QFileInfo(file).fileName());
    EXPECT_FALSE(written.isEmpty());
    for (const QString& name : textures) {
        EXPECT_TRUE(written.contains(name)) << name.toStdString();
        if (name.endsWith(".png")) {
            // A separate program judges the image, so an error shared by the application's own
            // writer and reader would still show.
            EXPECT_EQ(runProgram("pngcheck", {"-q", output + "/textures/" + name}), 0) << name.toStdString();
        }
    }
    for (const GraphicsModelFile* entry : sample.project->modelFiles(false)) {
        const QString saved = output + "/" + entry->fileName(true);
        EXPECT_EQ(runProgram("assimp", {"info", saved}), 0) << saved.toStdString();
        GraphicsModelFileFbx reloaded(nullptr, nullptr);
        ASSERT_TRUE(reloaded.load(saved));
        for (const Texture* texture : reloaded.scene()->textures()) {
            const QString name = QFileInfo(texture->fileName(false)).fileName();
            // "unused" is a name the written models may carry with no file behind it, so it is
            // left out of the check.
            if (name != "unused") {
                EXPECT_TRUE(written.contains(name)) << name.toStdString();
            }
        }
    }
    // The project's own models are untouched by the run.
    for (const GraphicsModelFile* entry : sample.project->modelFiles(false)) {
        for (const Texture* texture : entry->scene()->textures())
            EXPECT_FALSE(texture->fileName(false).startsWith(output));
    }

    // Usage events: in order, with their keys, and no path of the user's in them.
    EXPECT_EQ(events.names, QStringList({"packer start", "packer succeeded"}));
    const QJsonObject start = events.of("packer start");
    EXPECT_EQ(start.value("number of model files").toInt(), 2);
    EXPECT_EQ(start.value("max texture size").toInt(), 1024);
    EXPECT_EQ(start.value("size constraints").toString(), "POT");
    EXPECT_EQ(start.value("image format").toString(), "png");
    EXPECT_EQ(start.value("mesh distance").toInt(), 8);
    // The default is the opposite of the expected value, so a missing key fails here instead of
    // passing as false.
    EXPECT_FALSE(start.value("embed media").toBool(true));
    EXPECT_EQ(start.keys().size(), 8);
    const QJsonObject succeeded = events.of("packer succeeded");
    // A JSON object returns its keys sorted, so this list is alphabetical and says nothing about
    // the order in which the values were added.
    EXPECT_EQ(succeeded.keys(), QStringList({"cores", "export time", "load time", "pack ratio", "pack time",
                                             "packable ratio", "prepare time", "total time"}));
    EXPECT_EQ(succeeded.value("packable ratio").toInt() % 10, 0);
    EXPECT_EQ(succeeded.value("cores").toInt(), QThread::idealThreadCount());
    for (const QJsonObject& properties : events.all) {
        const QString text = QString::fromUtf8(QJsonDocument(properties).toJson());
        EXPECT_FALSE(text.contains(sample.dir.path())) << text.toStdString();
    }
}

// The stage of the run at which the test below raises its abort, recognised by the progress the
// job reports there.
enum class Phase { Analysis, Packing, Export };

TEST(PackerJobRun, AnAbortInEachPhaseEndsOnceAndLeavesThePreviousOutputs)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 7));
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    sample.project->outputSettings()->setMaxTextureSize(512);
    {
        PackerJob first(nullptr);
        Recording run;
        run.listen(first);
        first.runBlocking(sample.project);
        ASSERT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    }
    // The state each aborted run must leave behind. It has to hold files, or the comparisons below
    // would pass without showing anything.
    const QMap<QString, QByteArray> before = snapshot(sample.output());
    ASSERT_FALSE(before.isEmpty());

    const struct
    {
        Phase phase;
        const char* name;
    } cases[] = {{Phase::Analysis, "analysis"}, {Phase::Packing, "packing"}, {Phase::Export, "export"}};
    for (const auto& c : cases) {
        Events events;
        AbortJob abort;
        PackerJob job(&abort);
        Recording run;
        run.listen(job);
        // Connected without a receiver object, so the lambda runs directly in the thread that
        // emits, at the moment the phase reports itself. Delivered through the queue like the
        // Recording, the abort would come only after runBlocking had returned.
        QObject::connect(&job, &PackerJob::progress, [&](int value, const QString& text) {
            // The export is recognised by its text because its value, 90, is also the value of the
            // last packing step. The packing case raises the abort again at every further step it
            // sees, which must not lead to a second message.
            const bool inPhase = c.phase == Phase::Analysis  ? value == 5
                                 : c.phase == Phase::Packing ? text.startsWith("Packing shape")
                                                             : text == "Exporting textures...";
            if (inPhase)
                abort.abort();
        });
        job.runBlocking(sample.project);
        settle();
        EXPECT_EQ(run.finished, 1) << c.name;
        EXPECT_EQ(run.errors, QStringList({"Packer aborted!"})) << c.name;
        EXPECT_NE(run.values().last(), 100) << c.name;
        // An abort is counted neither as a success nor as a failure: after the start no further
        // event is sent.
        EXPECT_EQ(events.names, QStringList({"packer start"})) << c.name;
        EXPECT_TRUE(snapshot(sample.output()) == before) << c.name;
    }
}

TEST(PackerJobRun, InvalidSettingsStopTheRunNamingTheSetting)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 3));
    // Each case breaks one setting on an otherwise valid project. The mesh distance and the image
    // quality are tried one step outside each end of their range, for example -1 and 65 for 0 to
    // 64. Lambdas without captures convert to the plain function pointer.
    const struct
    {
        void (*set)(OutputSettings*);
        const char* error;
    } cases[] = {
        {[](OutputSettings* s) { s->setMaxTextureSize(100); },
         "The output setting \"Max. texture size\" is 100; it must lie between 128 and 16384."},
        {[](OutputSettings* s) { s->setMaxTextureSize(32768); },
         "The output setting \"Max. texture size\" is 32768; it must lie between 128 and 16384."},
        {[](OutputSettings* s) { s->setMeshDistance(65); },
         "The output setting \"Mesh distance\" is 65; it must lie between 0 and 64."},
        {[](OutputSettings* s) { s->setMeshDistance(-1); },
         "The output setting \"Mesh distance\" is -1; it must lie between 0 and 64."},
        {[](OutputSettings* s) { s->setImageQuality(0); },
         "The output setting \"Image quality\" is 0; it must lie between 1 and 100."},
        {[](OutputSettings* s) { s->setImageQuality(101); },
         "The output setting \"Image quality\" is 101; it must lie between 1 and 100."},
        {[](OutputSettings* s) { s->setOutputDirectory(QString()); }, "The output setting \"Output directory\" is empty."},
    };
    for (const auto& c : cases) {
        // Set in code: a project file holding such a value opens with the nearest allowed one.
        const ProjectPtr project = ProjectPtr::create();
        project->outputSettings()->setOutputDirectory(sample.output());
        // Applied after the valid folder is set, because the last case has to be able to empty it
        // again.
        c.set(project->outputSettings());
        project->filenameProperty()->setValueNoUndo(GFileName(sample.dir.filePath("settings.ovx")));

        Events events;
        PackerJob job(nullptr);
        Recording run;
        run.listen(job);
        // Preparation that fails ends the job by itself: it returns false and still reports the
        // finish once. Preparation that succeeds leaves the finish to the rest of the run.
        EXPECT_FALSE(job.prepare(project));
        settle();
        EXPECT_EQ(run.errors, QStringList({c.error}));
        EXPECT_EQ(run.finished, 1);
        EXPECT_TRUE(run.progress.isEmpty()) << c.error;
        EXPECT_EQ(events.names, QStringList({"packer start", "packer failed"}));
        EXPECT_EQ(events.of("packer failed").value("reason").toString(), "settings");
        EXPECT_FALSE(QFileInfo::exists(sample.output()));
    }
}

TEST(PackerJobRun, UnreadableTexturesEndThePreparationOnItsThreadListingThemSorted)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 11));
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    QStringList files;
    for (const Texture* texture : sample.project->modelFiles(false).first()->scene()->textures())
        files.append(texture->fileName(false));
    // The message is expected in sorted order with each file once, while the model lists its
    // textures in its own order and may name a file several times. The sorted list makes its first
    // two entries the expected lines.
    files.sort();
    files.removeDuplicates();
    ASSERT_GE(files.size(), 2);
    // Only two files are spoiled, so the exact comparison below also proves that readable textures
    // are not reported.
    for (const QString& broken : {files[0], files[1]}) {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("no image at all");
    }

    Events events;
    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, sample.project);
    const QString unreadable = QStringLiteral("Failed to read image data from %1: the file is damaged: not a JPEG file");
    EXPECT_EQ(run.errors, QStringList({"Failed to load the following textures files:\n    " + unreadable.arg(files[0]) +
                                       "\n    " + unreadable.arg(files[1])}));
    EXPECT_EQ(run.finished, 1);
    EXPECT_EQ(run.finishedOn, QThread::currentThread());
    // Only the loading step was announced. The analysis would have reported 5.
    EXPECT_EQ(run.values(), QList<int>({0})) << "the pipeline never starts";
    EXPECT_TRUE(job.models().isEmpty());
    EXPECT_EQ(events.names, QStringList({"packer start", "packer failed"}));
    const QJsonObject failed = events.of("packer failed");
    EXPECT_EQ(failed.value("reason").toString(), "input textures");
    // The right-hand side is the project's default maximum, since this test sets no size of its
    // own.
    EXPECT_TRUE(QRegularExpression("^[0-9]+x[0-9]+ -> 2048x2048$").match(failed.value("max texture size").toString()).hasMatch());
}

} // namespace

namespace {

// The run is only scheduled by runAsync, and destroying the job must cancel it. Had it started,
// even this project without models would have sent a start event, which reaches the observer
// directly and not through the queue.
TEST(PackerJobRun, AJobDestroyedBeforeItsRunStartsReportsNothing)
{
    SampleProject sample;
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    // Both observers outlive the inner block, so a late signal or event from the destroyed job
    // would still be recorded.
    Events events;
    Recording run;
    {
        PackerJob job(nullptr);
        run.listen(job);
        job.runAsync(sample.project);
    }
    settle();
    EXPECT_TRUE(run.progress.isEmpty());
    EXPECT_EQ(run.finished, 0);
    EXPECT_TRUE(events.names.isEmpty());
}

} // namespace

namespace {

// Shared by the parent test, which sets it, and the child test, which looks only at whether it is
// empty.
const char* const onePoolThreadSwitch = "ORV_TEST_RUN_WITH_ONE_GLOBAL_POOL_THREAD";

// Runs only as the child of the test below: a whole run through runAsync with Qt's global
// pool at one thread, as on a one-CPU machine.
TEST(PackerJobOneCpuChild, runsThroughRunAsync)
{
    if (qEnvironmentVariableIsEmpty(onePoolThreadSwitch))
        GTEST_SKIP() << "runs only as the child of PackerJobRun.ARunEndsWhenQtsGlobalPoolHasOneThread";
    // The limit holds for the whole process, which is why this test runs in a child of its own.
    // With one thread, a pool task that waits for another pool task would wait for ever, as the
    // second can never start.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(1024, 1024), 3));
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    sample.project->outputSettings()->setMaxTextureSize(2048);
    PackerJob job(nullptr);
    Recording run;
    run.listen(job);
    QEventLoop loop;
    QObject::connect(&job, &PackerJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    job.runAsync(sample.project);
    // No timer guards this loop; the parent process ends a child that hangs.
    loop.exec();
    settle();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    EXPECT_EQ(run.progress.last(), qMakePair(100, QStringLiteral("Done!")));
}

TEST(PackerJobRun, ARunEndsWhenQtsGlobalPoolHasOneThread)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(onePoolThreadSwitch, "1");
    child.setProcessEnvironment(environment);
    // Both output streams end up in one text, so the failure messages below show all that the
    // child printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again, limited by the filter to the one child test. Renaming
    // that test means changing the filter too.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PackerJobOneCpuChild.runsThroughRunAsync"});
    // Two minutes stand for "never": the run takes seconds under the sanitizers.
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        // The second wait collects the killed process, so that its remaining output can be read
        // and the QProcess is not destroyed while its program still runs.
        child.kill();
        child.waitForFinished();
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "the run hangs\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // The exit code alone is not enough: a child that skipped its test, or whose filter matched
    // none, also exits with 0. Only the count of one passed test shows that the run took place.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace

namespace {

// A one-square mesh whose UVs reach maxUv, drawn with a material of one diffuse texture.
void addTexturedSquare(FbxFixture& fixture, const QByteArray& name, const QByteArray& texture, double maxUv)
{
    const qint64 material = fixture.addMaterial(name + "-material");
    fixture.connectToProperty(fixture.addTexture(name + "-texture", texture), material, "DiffuseColor");
    // The UV pairs are (0, 0), (maxUv, 0), (maxUv, 1) and (0, 1), so only U can leave the unit
    // square; V ends at 1.
    const qint64 mesh = fixture.addMesh({{0, 1, 3, 2}},
                                        {FbxFixture::uvLayer("UVMap", {0, 0, maxUv, 0, maxUv, 1, 0, 1}, {0, 1, 2, 3})},
                                        {FbxFixture::materialLayer("AllSame", {0})});
    fixture.addNode(name, 0, mesh, {material});
}

TEST(PackerJobInput, EachFileCountsOnceAndOnlyFarOverflowsAreCopied)
{
    // Four squares in two models use three files. The pair 1.01 and 1.009 encloses the tolerance:
    // a UV of 1.01 makes its texture a copied one, while 1.009 still counts as inside and the
    // texture is packed.
    SampleProject sample;
    const QString folder = sample.dir.path();
    noiseImage(QSize(1024, 1024), 1).save(folder + "/edge.png");
    noiseImage(QSize(1024, 1024), 2).save(folder + "/shared.png");
    noiseImage(QSize(8, 8), 3).save(folder + "/inside.png");

    FbxFixture first;
    addTexturedSquare(first, "edge", "edge.png", 1.01);
    addTexturedSquare(first, "sharedOne", "shared.png", 1.0);
    FbxFixture second;
    // The second model names the same file as the first, which must not raise the number of files,
    // the bytes or the pixels.
    addTexturedSquare(second, "sharedTwo", "shared.png", 1.0);
    addTexturedSquare(second, "inside", "inside.png", 1.009);
    for (const auto& [fixture, name] : {std::pair{&first, "first.fbx"}, std::pair{&second, "second.fbx"}}) {
        auto entry = QSharedPointer<GraphicsModelFile>::create(sample.project.data());
        ASSERT_TRUE(entry->load(fixture->save(folder, name)));
        sample.project->modelFileList()->appendSharedNoUndo(entry);
    }
    // An entry whose model is not loaded is neither summarised nor copied, only named.
    auto unloaded = QSharedPointer<GraphicsModelFile>::create(sample.project.data());
    unloaded->filenameProperty()->setValueNoUndo(GFileName(folder + "/missing.fbx"));
    sample.project->modelFileList()->appendSharedNoUndo(unloaded);
    sample.project->outputSettings()->setOutputDirectory(sample.output());

    PackerJob job(nullptr);
    Recording run;
    run.listen(job);
    // Preparation is called alone, since the input summary and the warnings come from it and no
    // packing is needed to see them.
    ASSERT_TRUE(job.prepare(sample.project)) << run.errors.join("\n").toStdString();
    // Each file is added once, shared.png too. The whole-number division below rounds down, as the
    // summary does.
    qint64 bytes = 0;
    for (const char* name : {"/edge.png", "/shared.png", "/inside.png"})
        bytes += QFileInfo(folder + name).size();
    // The pixels are 2 x 1024 x 1024 + 8 x 8 = 2097216, which reads as 2 megapixels. Counting
    // shared.png twice would give 3.
    EXPECT_EQ(run.info, QStringList({"Packer input:", "    3 texture files",
                                     QStringLiteral("    %1 MB on disk").arg(bytes / 1048576),
                                     "    2 megapixels image data", "",
                                     "Following textures will just be copied instead of packed, as they are used "
                                     "by meshes with UV coordinates outside [0, 1]:",
                                     "    " + folder + "/edge.png", "",
                                     "Warning: model left out: Model file missing.fbx is not loaded"}));
    EXPECT_EQ(job.models().size(), 2);
    EXPECT_EQ(run.finished, 0);
}

} // namespace

namespace {

// A project entry for the path, loaded as opening a project loads it; kept when the load fails.
GraphicsModelFile* addEntry(const ProjectPtr& project, const QString& path)
{
    auto entry = QSharedPointer<GraphicsModelFile>::create(project.data());
    entry->filenameProperty()->setValueNoUndo(GFileName(path));
    entry->load(path);
    project->modelFileList()->appendSharedNoUndo(entry);
    // The list shares ownership, so the raw pointer stays valid only while the project keeps the
    // entry.
    return entry.data();
}

TEST(PackerJobModels, ARunWithoutAUsableModelFailsNamingEachAndLeavesTheOutputAlone)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 21));
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    {
        PackerJob first(nullptr);
        Recording run;
        run.listen(first);
        first.runBlocking(sample.project);
        ASSERT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    }
    const QMap<QString, QByteArray> before = snapshot(sample.output());
    ASSERT_FALSE(before.isEmpty());

    const QString folder = sample.dir.path();
    const QString spider = sample.project->modelFiles(false).first()->fileName(false);
    QByteArray model;
    {
        QFile file(spider);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        model = file.readAll();
    }
    // The first third of a real model: it begins like a proper file and then stops. The wording of
    // the reader's complaint is left open in the table below.
    FileTools::writeFile(folder + "/truncated.fbx", model.left(model.size() / 3));
    FileTools::writeFile(folder + "/project.ovx", "<orvanta_project/>");
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.fbx"));
    // Opening a pipe for reading normally waits until someone opens it for writing, so a run that
    // simply opened it would hang here.
    const TestFifo fifo(folder + "/pipe.fbx");
    ASSERT_TRUE(fifo.created());
    const struct
    {
        const char* name;
        QStringList paths;
        QStringList reasons; // one per path; empty: whatever the reader says
    } cases[] = {
        {"missing", {folder + "/gone.fbx"}, {"File not found"}},
        {"truncated", {folder + "/truncated.fbx"}, {""}},
        {"a folder", {folder + "/folder.fbx"}, {"cannot open the file for reading: is a folder, not a file"}},
        {"the project file itself", {folder + "/project.ovx"}, {"Only FBX model files are supported"}},
        {"a FIFO", {folder + "/pipe.fbx"}, {"cannot open the file for reading: is a pipe (FIFO), not a regular file"}},
        {"two of them", {folder + "/gone.fbx", folder + "/pipe.fbx"},
         {"File not found", "cannot open the file for reading: is a pipe (FIFO), not a regular file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = ProjectPtr::create();
        project->outputSettings()->setOutputDirectory(sample.output());
        QStringList lines;
        for (qsizetype i = 0; i < c.paths.size(); ++i) {
            const GraphicsModelFile* entry = addEntry(project, c.paths[i]);
            ASSERT_EQ(entry->scene(), nullptr);
            // Where the table gives no reason, the expected text is the one the entry kept from
            // its own failed load. The check after it makes sure that there is such a text.
            const QString reason = c.reasons[i].isEmpty() ? entry->loadError() : c.reasons[i];
            EXPECT_FALSE(reason.isEmpty());
            lines.append("Failed to load file " + QFileInfo(c.paths[i]).fileName() + ": " + reason);
        }
        Events events;
        PackerJob job(nullptr);
        Recording run;
        run.runToEnd(job, project);
        // The lines follow the order of the entries in the project, one for each entry.
        EXPECT_EQ(run.errors, QStringList({"No model file could be loaded:\n    " + lines.join("\n    ")}));
        EXPECT_EQ(run.finished, 1);
        EXPECT_EQ(events.names, QStringList({"packer start", "packer failed"}));
        EXPECT_EQ(events.of("packer failed").value("reason").toString(), "model loading");
        EXPECT_TRUE(snapshot(sample.output()) == before);
    }

    // A model that loaded with the project but is gone when the run copies it.
    const ProjectPtr project = ProjectPtr::create();
    project->outputSettings()->setOutputDirectory(sample.output());
    // The entry keeps its loaded scene after the file is removed, so the failure can only come
    // from the run reading the file again.
    ASSERT_TRUE(QFile::copy(spider, folder + "/moved.fbx"));
    ASSERT_NE(addEntry(project, folder + "/moved.fbx")->scene(), nullptr);
    ASSERT_TRUE(QFile::remove(folder + "/moved.fbx"));
    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, project);
    EXPECT_EQ(run.errors, QStringList({"No model file could be loaded:\n    Failed to load file moved.fbx: File not found"}));
    EXPECT_TRUE(snapshot(sample.output()) == before);
}

TEST(PackerJobModels, AnUnusableModelBesideAGoodOneIsNamedInAWarningAndTheOtherIsPacked)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 31));
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    const TestFifo fifo(sample.dir.filePath("pipe.fbx"));
    ASSERT_TRUE(fifo.created());
    addEntry(sample.project, sample.dir.filePath("gone.fbx"));
    addEntry(sample.project, sample.dir.filePath("pipe.fbx"));

    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, sample.project);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    // Exactly these two lines: the good model must not appear among the warnings, and each reason
    // is the one the model would give if it stood alone.
    EXPECT_EQ(run.info.filter("Warning: model left out: "),
              QStringList({"Warning: model left out: Failed to load file gone.fbx: File not found",
                           "Warning: model left out: Failed to load file pipe.fbx: cannot open the file for reading: "
                           "is a pipe (FIFO), not a regular file"}));
    EXPECT_EQ(job.models().size(), 1);
    EXPECT_EQ(runProgram("assimp", {"info", sample.output() + "/spider.fbx"}), 0);
}

// A square whose UV index lies out of range: model errors leave its mesh out.
void addBrokenUvSquare(FbxFixture& fixture, const QByteArray& name, const QByteArray& texture)
{
    const qint64 material = fixture.addMaterial(name + "-material");
    fixture.connectToProperty(fixture.addTexture(name + "-texture", texture), material, "DiffuseColor");
    // Four UV pairs allow the indices 0 to 3, so the 99 of the last corner points at nothing.
    const qint64 mesh = fixture.addMesh({{0, 1, 3, 2}},
                                        {FbxFixture::uvLayer("UVMap", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 99})},
                                        {FbxFixture::materialLayer("AllSame", {0})});
    fixture.addNode(name, 0, mesh, {material});
}

TEST(PackerJobModels, MeshesLeftOutForModelErrorsAreNamedAndCounted)
{
    SampleProject sample;
    const QString folder = sample.dir.path();
    noiseImage(QSize(64, 64), 5).save(folder + "/good.png");
    noiseImage(QSize(64, 64), 6).save(folder + "/bad.png");
    FbxFixture fixture;
    addTexturedSquare(fixture, "Good", "good.png", 1.0);
    addBrokenUvSquare(fixture, "Bad", "bad.png");
    auto entry = QSharedPointer<GraphicsModelFile>::create(sample.project.data());
    // The broken index does not make the load fail; the mesh is dropped later, during the run, and
    // only there is it reported.
    ASSERT_TRUE(entry->load(fixture.save(folder, "broken-uv.fbx")));
    sample.project->modelFileList()->appendSharedNoUndo(entry);
    sample.project->outputSettings()->setOutputDirectory(sample.output());

    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, sample.project);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    EXPECT_EQ(run.info.filter("Warning: mesh left out: "),
              QStringList({"Warning: mesh left out: broken-uv.fbx: Mesh 'Bad': uv index out of range"}));
    const int result = int(run.info.indexOf("Packer result:"));
    ASSERT_GE(result, 0);
    // This line stands where the size on disk is shown when no mesh was left out, directly after
    // the packed and copied counts. The fixed offsets used for the full run hold only without such
    // a line.
    EXPECT_EQ(run.info[result + 3], "    1 meshes left out for model errors");
}

TEST(PackerJobModels, ARunWithNothingToPackFailsAndLeavesTheEarlierOutputAsItWas)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 41));
    sample.project->outputSettings()->setOutputDirectory(sample.output());
    {
        PackerJob first(nullptr);
        Recording run;
        run.runToEnd(first, sample.project);
        ASSERT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    }
    const QMap<QString, QByteArray> before = snapshot(sample.output());
    ASSERT_FALSE(before.isEmpty());

    const QString folder = sample.dir.path();
    noiseImage(QSize(64, 64), 42).save(folder + "/bad.png");
    FbxFixture broken;
    addBrokenUvSquare(broken, "Bad", "bad.png");
    // Two bad meshes in one model, so the error must depend on all of them being left out and not
    // on a single one.
    addBrokenUvSquare(broken, "Worse", "bad.png");
    const QString brokenPath = broken.save(folder, "broken.fbx");
    FbxFixture alsoBroken;
    addBrokenUvSquare(alsoBroken, "Bad", "bad.png");
    const QString alsoBrokenPath = alsoBroken.save(folder, "also-broken.fbx");
    const QString allLeftOut = "Every mesh of every model is left out for model errors: there is nothing to pack.";
    // An empty project and a project whose meshes are all unusable end with different messages,
    // and the second message is the same for one model or two.
    const struct
    {
        const char* name;
        QStringList models;
        QString error;
    } cases[] = {
        {"no models", {}, "The project has no model files: there is nothing to pack."},
        {"every mesh left out", {brokenPath}, allLeftOut},
        {"every mesh of two models left out", {brokenPath, alsoBrokenPath}, allLeftOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = ProjectPtr::create();
        project->outputSettings()->setOutputDirectory(sample.output());
        // The models do load; were one refused here, the run would fail with the message for model
        // loading instead.
        for (const QString& path : c.models)
            ASSERT_NE(addEntry(project, path)->scene(), nullptr);
        Events events;
        PackerJob job(nullptr);
        Recording run;
        run.runToEnd(job, project);
        EXPECT_EQ(run.errors, QStringList({c.error}));
        EXPECT_EQ(run.finished, 1);
        EXPECT_EQ(events.names, QStringList({"packer start", "packer failed"}));
        EXPECT_TRUE(snapshot(sample.output()) == before);
    }

    // A model that simply has no meshes is still written, beside one whose every mesh is left out.
    FbxFixture empty;
    // A node with a null attribute and no mesh: nothing in this model can be left out, so the run
    // has a model to write and must not fail as the cases above do.
    empty.addNode("Empty", 0, empty.addNullAttribute(), {});
    const ProjectPtr project = ProjectPtr::create();
    project->outputSettings()->setOutputDirectory(sample.output());
    ASSERT_NE(addEntry(project, brokenPath)->scene(), nullptr);
    ASSERT_NE(addEntry(project, empty.save(folder, "empty.fbx"))->scene(), nullptr);
    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, project);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
    EXPECT_EQ(runProgram("assimp", {"info", sample.output() + "/empty.fbx"}), 0);
}

TEST(PackerJobModels, AModelListedThousandsOfTimesIsRefusedBeforeItsCopiesAreLoaded)
{
    SampleProject sample;
    FbxFixture fixture;
    addTexturedSquare(fixture, "Square", "square.png", 1.0);
    noiseImage(QSize(16, 16), 9).save(sample.dir.filePath("square.png"));
    const QString path = fixture.save(sample.dir.path(), "square.fbx");
    FbxFixture other;
    addTexturedSquare(other, "Other", "square.png", 1.0);
    // A different model with the same file name in another folder. Outputs are named by file name
    // alone, so both sources would end in one square.fbx.
    ASSERT_TRUE(QDir().mkpath(sample.dir.filePath("sub")));
    noiseImage(QSize(16, 16), 10).save(sample.dir.filePath("sub/square.png"));
    const QString namesake = other.save(sample.dir.filePath("sub"), "square.fbx");
    // Thousands of entries for one path make loading a copy of each costly, so the clash has to be
    // found from the names alone.
    for (int i = 0; i < 2000; ++i)
        ASSERT_NE(addEntry(sample.project, path)->scene(), nullptr);
    ASSERT_NE(addEntry(sample.project, namesake)->scene(), nullptr);
    sample.project->outputSettings()->setOutputDirectory(sample.output());

    Events events;
    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, sample.project);
    // One line per source path, not per entry: the repeated path shows its count, the single one
    // shows none.
    EXPECT_EQ(run.errors, QStringList({"These models would be written to the same output file " + sample.output() +
                                       "/square.fbx:\n    " + path + " (listed 2000 times)\n    " + namesake}));
    EXPECT_TRUE(job.models().isEmpty()) << "refused before any copy is loaded";
    EXPECT_EQ(events.of("packer failed").value("reason").toString(), "model loading");
    EXPECT_FALSE(QFileInfo::exists(sample.output()));
}

TEST(PackerJobInput, AFifoAsTextureIsRefusedAtOnceWithItsReason)
{
    SampleProject sample;
    const QString folder = sample.dir.path();
    const TestFifo fifo(folder + "/pipe.png");
    ASSERT_TRUE(fifo.created());
    FbxFixture fixture;
    addTexturedSquare(fixture, "Square", "pipe.png", 1.0);
    auto entry = QSharedPointer<GraphicsModelFile>::create(sample.project.data());
    // The model loads although its texture is a pipe, so the refusal tested here comes from the
    // run itself.
    ASSERT_TRUE(entry->load(fixture.save(folder, "square.fbx")));
    sample.project->modelFileList()->appendSharedNoUndo(entry);
    sample.project->outputSettings()->setOutputDirectory(sample.output());

    PackerJob job(nullptr);
    Recording run;
    run.runToEnd(job, sample.project);
    EXPECT_EQ(run.errors, QStringList({"Failed to load the following textures files:\n    Failed to read image data from " +
                                       folder + "/pipe.png: is a pipe (FIFO), not a regular file"}));
    EXPECT_FALSE(QFileInfo::exists(sample.output()));
}

// A texture file as the writers users have write it.
bool writeTexture(const QImage& image, const QString& path, const char* format)
{
    // "progressive" is not a format name but a JPEG written with progressive scans, which needs
    // the writer's own option.
    if (qstrcmp(format, "progressive") == 0) {
        QImageWriter writer(path, "jpeg");
        writer.setProgressiveScanWrite(true);
        return writer.write(image);
    }
    if (qstrcmp(format, "gif") == 0 || qstrcmp(format, "psd") == 0) {
        // These two formats go through an intermediate PNG and the convert program. The PNG is
        // removed afterwards, so that only the requested file stays in the folder; a failure of
        // any step makes the result false.
        const QString source = path + ".png";
        return image.save(source) && runProgram("convert", {source, path}) == 0 && QFile::remove(source);
    }
    return QtUniversalImageLoader::saveImage(image, path, format, 90);
}

// A texture cut short, however it was written, ends the run naming it and why; the output of the
// run before stays as it was. Where the header is cut as well, the size check of the preparation
// finds it.
TEST(PackerJobInput, ACutTextureEndsTheRunNamingItAndLeavesTheEarlierOutput)
{
    const QString painting = QStringLiteral("Failed to read texture %1: the file is truncated");
    const QString rows = painting + QStringLiteral(": the header declares 64 x 64 pixels, the file ends after %2");
    // %2 and %3: where the cut file ends and where its header says it ends.
    const QString container = painting + QStringLiteral(": the data ends after %2 bytes, the header declares %3");
    // The two-argument arg() puts "%1" back in place of the first marker in a single pass, which
    // keeps it free for the path. The TGA count comes from the cut: 18 header bytes and 64 x 64
    // pixels of 3 bytes make 12306 bytes. Half of that is 6153, and the 6135 bytes after the
    // header hold 2045 pixels.
    const struct
    {
        const char* file;
        const char* format;
        QString error;  // %1: the texture's path
    } cases[] = {
        {"texture.jpg", "jpeg", painting},
        {"progressive.jpg", "progressive", painting},
        {"texture.png", "png", painting},
        {"texture.bmp", "bmp", rows.arg("%1", "31 of their rows")},
        {"texture.gif", "gif", painting},
        {"texture.tif", "tiff",
         "Failed to load the following textures files:\n    Failed to read image data from %1: the file is truncated"},
        {"texture.tga", "tga", rows.arg("%1", "2045 of them")},
        {"texture.psd", "psd", painting + ": the header declares 64 x 64 pixels, more than the file holds"},
        {"texture.webp", "webp", painting},
        {"texture.ktx", "ktx", container},
        {"texture.pvr", "pvr", container},
        {"texture.dds", "dds", container},
        {"texture.pvr.gz", "pvr.gz", painting + ": the compressed data ends before its stream does"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SampleProject sample;
        const QString texture = sample.dir.filePath(c.file);
        ASSERT_TRUE(writeTexture(noiseImage(QSize(64, 64), 21), texture, c.format));
        FbxFixture fixture;
        addTexturedSquare(fixture, "Square", c.file, 1.0);
        ASSERT_NE(addEntry(sample.project, fixture.save(sample.dir.path(), "square.fbx"))->scene(), nullptr);
        sample.project->outputSettings()->setOutputDirectory(sample.output());
        {
            // The whole texture is packed first. This shows that the format can be read at all, so
            // the later error is due to the cut, and it creates the output that must survive.
            PackerJob job(nullptr);
            Recording run;
            run.runToEnd(job, sample.project);
            ASSERT_TRUE(run.errors.isEmpty()) << run.errors.join("\n").toStdString();
        }
        const QMap<QString, QByteArray> before = snapshot(sample.output());
        QFile file(texture);
        const qint64 whole = file.size();
        ASSERT_TRUE(file.resize(whole / 2));
        // As the application does when it finds the file changed.
        ImageCache::clear();

        PackerJob job(nullptr);
        Recording run;
        run.runToEnd(job, sample.project);
        // Fills the path first. In the container message %2 is then the lowest marker left, so the
        // next two calls set the cut size and the full size: a file of 1000 bytes reads "ends
        // after 500 bytes, the header declares 1000".
        QString error = c.error.arg(texture);
        if (c.error == container)
            error = error.arg(whole / 2).arg(whole);
        EXPECT_EQ(run.errors.join("\n").toStdString(), error.toStdString());
        EXPECT_TRUE(snapshot(sample.output()) == before);
    }
    ImageCache::clear();
}

// Every texture that Assimp finds named in the model exists ("unused" aside); how many it names.
int expectTexturesResolve(const QString& model)
{
    QByteArray info;
    EXPECT_EQ(runProgram("assimp", {"info", model}, &info), 0) << model.toStdString();
    const QStringList lines = QString::fromUtf8(info).split('\n');
    // The index is -1 when Assimp prints no such heading. The loop then does not start and the
    // result is 0, which the caller has to reject.
    const qsizetype refs = lines.indexOf("Texture Refs:");
    int named = 0;
    for (qsizetype i = refs + 1; refs >= 0 && i < lines.size() && lines[i].startsWith("    '"); ++i) {
        // Strips the indentation and the quotes: the line "    'textures/a.png'" becomes
        // textures/a.png.
        const QString name = lines[i].trimmed().mid(1).chopped(1);
        if (QFileInfo(name).fileName() == "unused")
            continue;
        // Relative names are resolved from the model's folder and absolute ones are kept, as a
        // program opening the model would do.
        const QString path = QDir(QFileInfo(model).absolutePath()).filePath(name);
        EXPECT_TRUE(QFileInfo(path).isFile()) << model.toStdString() << " names " << name.toStdString();
        ++named;
    }
    return named;
}

TEST(PackerJobOutputFolder, EachRunLeavesExactlyItsOwnFilesBesideTheUsersOnes)
{
    QTemporaryDir outputParent;
    const QString output = outputParent.filePath("out");
    QMap<QString, QByteArray> userFiles;
    // The runs share one output folder and build on each other. The second has fewer models, so
    // files of the first must disappear; the third finds files of the user, one of them inside the
    // textures folder, and must keep them.
    const struct
    {
        QStringList samples;
        QStringList addedUserFiles;
    } runs[] = {
        {{"spider.fbx", "maxPbrMaterial_metalRough.fbx", "maxPbrMaterial_specGloss.fbx"}, {}},
        {{"spider.fbx"}, {}},
        {{"spider.fbx"}, {"notes.txt", "textures/mine.png"}},
    };
    quint32 seed = 1;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.samples.join(", ").toStdString());
        for (const QString& name : run.addedUserFiles) {
            QDir().mkpath(QFileInfo(output + "/" + name).absolutePath());
            QFile file(output + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own " + name.toUtf8());
            // Closed before the run, so the content is on disk and not still in the buffer when
            // the job looks at the folder.
            file.close();
            userFiles.insert(name, "the user's own " + name.toUtf8());
        }
        SampleProject sample;
        for (const QString& name : run.samples)
            ASSERT_TRUE(sample.addSample(name, QSize(64, 64), seed += 10));
        sample.project->outputSettings()->setOutputDirectory(output);
        sample.project->outputSettings()->setMaxTextureSize(512);
        PackerJob job(nullptr);
        Recording recording;
        recording.runToEnd(job, sample.project);
        ASSERT_TRUE(recording.errors.isEmpty()) << recording.errors.join("\n").toStdString();

        const QStringList written = ownFiles(output);
        QStringList expected = written + userFiles.keys();
        expected.sort();
        // Equality in both directions: a leftover of an earlier run would be an extra entry, a
        // lost file a missing one.
        EXPECT_EQ(filesBelow(output), expected);
        QStringList models = written.filter(QRegularExpression("\\.fbx$"));
        models.sort();
        QStringList sampleNames = run.samples;
        sampleNames.sort();
        EXPECT_EQ(models, sampleNames);
        int named = 0;
        for (const QString& model : models)
            named += expectTexturesResolve(output + "/" + model);
        // Guards the check above: if no texture names were found in Assimp's output, nothing would
        // have been verified.
        EXPECT_GT(named, 0);
        for (auto it = userFiles.cbegin(); it != userFiles.cend(); ++it) {
            QFile file(output + "/" + it.key());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
        }
    }
}

// Points the home folder elsewhere while it lives.
class HomeFolder
{
public:
    // The variable belongs to the whole process, so the old value is kept here and put back by the
    // destructor, also when an assertion leaves the test early.
    explicit HomeFolder(const QString& path) : m_previous(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(path)); }
    ~HomeFolder() { qputenv("HOME", m_previous); }

private:
    QByteArray m_previous;
};

TEST(PackerJobOutputFolder, ALeadingTildeIsTheHomeFolderForTheFilesAndTheSummaryLinkAlike)
{
    QTemporaryDir home;
    // Declared after the temporary folder, so the old value is back before that folder is deleted.
    const HomeFolder homeFolder(home.path());
    // Only a tilde that stands alone or directly before a slash at the start is replaced. Another
    // user's "~other" and a tilde further inside the path are taken literally.
    const struct
    {
        QString typed;
        QString used;
    } cases[] = {
        {"~", home.path()},
        {"~/orv-out", home.path() + "/orv-out"},
        {"~other/out", "~other/out"},
        {"out/~/x", "out/~/x"},
        {"/abs/~", "/abs/~"},
    };
    for (const auto& c : cases) {
        const ProjectPtr project = ProjectPtr::create();
        project->outputSettings()->setOutputDirectory(c.typed);
        EXPECT_EQ(RunSettings::fromOutputSettings(*project->outputSettings()).exportSettings.outputDirectory, c.used)
            << c.typed.toStdString();
    }

    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 5));
    sample.project->outputSettings()->setOutputDirectory("~/orv-out");
    sample.project->outputSettings()->setMaxTextureSize(512);
    PackerJob job(nullptr);
    Recording recording;
    recording.runToEnd(job, sample.project);
    ASSERT_TRUE(recording.errors.isEmpty()) << recording.errors.join("\n").toStdString();
    const QString output = home.filePath("orv-out");
    EXPECT_TRUE(ownFiles(output).contains("spider.fbx"));
    ASSERT_FALSE(recording.info.isEmpty());
    // The link must lead to the real folder, not to the typed text with its tilde.
    EXPECT_EQ(recording.info.last(),
              QStringLiteral("<a href='%1'>%2</a>").arg(GLinkDispatcher::fileLink(output), output.toHtmlEscaped()));
    // Without the replacement, the files would go to a folder literally named "~" below the
    // current one.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("~")));
}

// The whole pack was spent before the export found that the folder cannot be made. Nothing in
// /proc can be made, by the superuser neither, whose permissions alone would stop nothing.
TEST(PackerJobOutputFolder, AnOutputFolderThatCannotBeMadeFailsBeforeThePackingStarts)
{
    SampleProject sample;
    ASSERT_TRUE(sample.addSample("spider.fbx", QSize(64, 64), 5));
    const QString output = "/proc/orvanta-out";
    sample.project->outputSettings()->setOutputDirectory(output);
    sample.project->outputSettings()->setMaxTextureSize(512);
    Events events;
    PackerJob job(nullptr);
    Recording recording;
    recording.runToEnd(job, sample.project);
    // The superuser passes the check of permissions, so the failure shows only when the folder is
    // really being made, with another reason. For other users the check itself already refuses.
    EXPECT_EQ(recording.errors, QStringList{::geteuid() == 0
                                                ? output + ": Failed to create the folder: No such file or directory"
                                                : output + ": The output folder cannot be created: Permission denied"});
    EXPECT_EQ(recording.finished, 1);
    EXPECT_TRUE(job.sheets().isEmpty());
    // Packing reports values from 10 on, so anything below belongs to loading and analysis.
    for (const auto& [value, text] : recording.progress)
        EXPECT_LT(value, 10) << text.toStdString();
    EXPECT_EQ(events.of("packer failed").value("reason").toString(), "export");

    // A folder that can be made is made by the export alone: a run stopped before leaves none.
    QTemporaryDir parent;
    sample.project->outputSettings()->setOutputDirectory(parent.filePath("new/out"));
    AbortJob abort;
    // Raised before the run begins, so the job finds the abort at its first look and never reaches
    // the export.
    abort.abort();
    PackerJob aborted(&abort);
    Recording abortedRecording;
    abortedRecording.runToEnd(aborted, sample.project);
    EXPECT_EQ(abortedRecording.errors, QStringList{"Packer aborted!"});
    // Covers the intermediate folder "new" as well as "out": neither may have been made.
    EXPECT_TRUE(QDir(parent.path()).isEmpty());
}

} // namespace
