#include "OutputSidebar.h"
#include "PackerDialog.h"
#include "ProjectTestSupport.h"
#include "WidgetTestSupport.h"

#include <GlobalSettings.h>
#include <GraphicsModelFileFbx.h>
#include <OutputSettings.h>
#include <PackerJob.h>
#include <Scene.h>
#include <Texture.h>

#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <memory>

namespace {

using OutputSidebarTest = WidgetTest;

QLabel* rowLabel(const OutputSidebar& sidebar, const QString& text)
{
    for (QLabel* label : sidebar.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

bool qualityRowShown(const OutputSidebar& sidebar)
{
    QLabel* label = rowLabel(sidebar, "Image quality");
    return label && !label->isHidden();
}

void clickRun(OutputSidebar& sidebar)
{
    for (QPushButton* button : sidebar.findChildren<QPushButton*>())
        if (button->text() == "Run packer")
            return button->click();
    FAIL() << "no Run packer button";
}

// Presses Escape in the packer dialog as soon as it shows, while the run may still be going,
// and closes it with its button the moment the run has ended.
void escapeNextRun(std::shared_ptr<int> dialogs)
{
    answerNextModal([dialogs](QWidget* modal) {
        auto* dialog = qobject_cast<PackerDialog*>(modal);
        if (dialog)
            ++*dialogs;
        QTest::keyClick(modal, Qt::Key_Escape);
        if (!dialog)
            return;
        QPushButton* button = dialog->abortCloseButton();
        EXPECT_TRUE(QTest::qWaitFor([button] { return button->text() == "Close"; }, 60000));
        button->click();
    });
}

TEST_F(OutputSidebarTest, imageQualityRowOnlyForJpeg)
{
    ProjectInFolder folder;
    OutputSidebar sidebar(nullptr);
    sidebar.setProject(folder.project);
    OutputSettings* settings = folder.project->outputSettings();
    const struct
    {
        const char* format;
        bool shown;
    } cases[] = {{"jpeg", true}, {"png", false}, {"tiff", false}, {"jpeg", true}, {"tga", false}};
    for (const auto& c : cases) {
        settings->setImageFormat(c.format);
        EXPECT_EQ(qualityRowShown(sidebar), c.shown) << c.format;
    }
    // Edits of one property merge; a single edit is undone on its own.
    folder.project->undoStack()->clear();
    settings->setImageFormat("jpeg");
    ASSERT_TRUE(qualityRowShown(sidebar));
    folder.project->undoStack()->undo();
    EXPECT_FALSE(qualityRowShown(sidebar)) << "undone";
    folder.project->undoStack()->redo();
    EXPECT_TRUE(qualityRowShown(sidebar)) << "redone";

    ProjectInFolder other;
    other.project->outputSettings()->setImageFormat("jpeg");
    sidebar.setProject(other.project);
    EXPECT_TRUE(qualityRowShown(sidebar));
    // The old project no longer drives the row.
    settings->setImageFormat("png");
    EXPECT_TRUE(qualityRowShown(sidebar));
    EXPECT_EQ(rowLabel(sidebar, "Size contraints") != nullptr, true);
}

TEST_F(OutputSidebarTest, aSetFolderOpensNoFolderDialog)
{
    ProjectInFolder folder;
    folder.project->outputSettings()->setOutputDirectory(folder.path("not/there/yet"));
    folder.project->undoStack()->clear();
    OutputSidebar sidebar(nullptr);
    sidebar.setProject(folder.project);
    auto dialogs = std::make_shared<int>(0);
    escapeNextRun(dialogs);
    clickRun(sidebar);
    EXPECT_EQ(*dialogs, 1) << "the first modal window was the packer dialog";
    EXPECT_EQ(folder.project->undoStack()->count(), 0);
}

TEST_F(OutputSidebarTest, cancelledFolderChoiceChangesNothing)
{
    ProjectInFolder folder;
    OutputSidebar sidebar(nullptr);
    sidebar.setProject(folder.project);
    auto fileDialogs = std::make_shared<int>(0);
    answerNextModal([fileDialogs](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal))
            ++*fileDialogs;
        static_cast<QDialog*>(modal)->reject();
    });
    clickRun(sidebar);
    EXPECT_EQ(*fileDialogs, 1);
    EXPECT_EQ(folder.project->undoStack()->count(), 0);
    EXPECT_TRUE(folder.project->outputSettings()->outputDirectory().isEmpty());
    EXPECT_TRUE(GlobalSettings().lastModelFileExportPath().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OutputSidebarTest, chosenFolderIsOneUndoStepAndTheNextStartFolder)
{
    ProjectInFolder folder;
    QDir(folder.dir.path()).mkdir("out");
    const QString chosen = folder.path("out");
    OutputSidebar sidebar(nullptr);
    sidebar.setProject(folder.project);
    auto dialogs = std::make_shared<int>(0);
    answerNextModal([chosen, dialogs](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select output directory");
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
        escapeNextRun(dialogs);
    });
    clickRun(sidebar);
    EXPECT_EQ(*dialogs, 1);
    EXPECT_EQ(folder.undoTexts(), QStringList{"change output directory"});
    EXPECT_EQ(folder.project->outputSettings()->outputDirectory(), chosen);
    EXPECT_EQ(GlobalSettings().lastModelFileExportPath(), chosen);

    ProjectInFolder second;
    sidebar.setProject(second.project);
    auto startFolder = std::make_shared<QString>();
    answerNextModal([startFolder](QWidget* modal) {
        *startFolder = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        static_cast<QDialog*>(modal)->reject();
    });
    clickRun(sidebar);
    EXPECT_EQ(*startFolder, QDir(chosen).absolutePath());
}

// Each run's dialog, job and abort state go the moment the dialog closes; one worker is held
// on after its last signal, as a slow thread would be.
TEST_F(OutputSidebarTest, manyRunsClosedAtOnceLeaveNothingBehind)
{
    ProjectInFolder folder;
    // A model without meshes: quick to load, and a run of it reaches its worker.
    FbxFixture fixture;
    fixture.addNode("Empty", 0, fixture.addNullAttribute(), {});
    ASSERT_NE(folder.addModelFile(fixture.save(folder.dir.path(), "empty.fbx")), nullptr);
    folder.project->outputSettings()->setOutputDirectory(folder.path("out"));
    OutputSidebar sidebar(nullptr);
    sidebar.setProject(folder.project);
    QAtomicInt finishedRuns = 0;
    QAtomicInt goneDuringHold = 0;
    PackerJob::setAfterFinishedHook([&finishedRuns, &goneDuringHold](PackerJob* job) {
        if (finishedRuns.fetchAndAddOrdered(1) != 100)
            return;
        auto gone = std::make_shared<QAtomicInt>(0);
        const QMetaObject::Connection watch =
            QObject::connect(job, &QObject::destroyed, [gone]() { gone->storeRelease(1); });
        QThread::msleep(50);
        if (gone->loadAcquire())
            goneDuringHold.storeRelease(1);
        else
            QObject::disconnect(watch);
    });
    auto dialogs = std::make_shared<int>(0);
    for (int run = 0; run < 200; ++run) {
        escapeNextRun(dialogs);
        clickRun(sidebar);
        ASSERT_EQ(*dialogs, run + 1);
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    PackerJob::setAfterFinishedHook({});
    EXPECT_EQ(finishedRuns.loadAcquire(), 200);
    EXPECT_EQ(goneDuringHold.loadAcquire(), 0) << "the job went while its worker was still running";
}

// The real run on a sample model: the dialog is closed with its button once the run is over.
TEST_F(OutputSidebarTest, runWritesTheOutputsOfASampleModel)
{
    const QString sample = "/usr/share/assimp/models/FBX/spider.fbx";
    ProjectInFolder folder;
    QDir(folder.dir.path()).mkdir("model");
    const QString copy = folder.path("model/spider.fbx");
    ASSERT_TRUE(QFile::copy(sample, copy));
    {
        GraphicsModelFileFbx scratch(nullptr, nullptr);
        ASSERT_TRUE(scratch.load(copy) && scratch.scene());
        for (const Texture* texture : scratch.scene()->textures()) {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(folder.path("model/" + texture->fileName(true)));
        }
    }
    ASSERT_NE(folder.addModelFile(copy), nullptr);
    const QString out = folder.path("out");
    folder.project->outputSettings()->setOutputDirectory(out);
    OutputSidebar sidebar(nullptr);
    sidebar.setProject(folder.project);
    auto log = std::make_shared<QString>();
    answerNextModal([log](QWidget* modal) {
        auto* dialog = qobject_cast<PackerDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [dialog, log]() {
            if (dialog->abortCloseButton()->text() == "Close") {
                *log = dialog->log()->toPlainText();
                QTest::mouseClick(dialog->abortCloseButton(), Qt::LeftButton);
            }
        });
        poll->start(10);
    });
    clickRun(sidebar);
    EXPECT_TRUE(log->contains(out)) << log->toStdString();
    QStringList written;
    for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        written.append(it.next());
    const QStringList models = written.filter(QRegularExpression("\\.fbx$"));
    ASSERT_EQ(models.size(), 1) << written.join(", ").toStdString();
    EXPECT_FALSE(written.filter(QRegularExpression("\\.png$")).isEmpty()) << written.join(", ").toStdString();
    QProcess assimp;
    assimp.start("assimp", {"info", models.first()});
    ASSERT_TRUE(assimp.waitForFinished(60000));
    EXPECT_EQ(assimp.exitCode(), 0) << assimp.readAllStandardError().toStdString();
}

} // namespace
