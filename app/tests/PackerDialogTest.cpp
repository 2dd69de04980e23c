#include "LauncherTestSupport.h"
#include "PackerDialog.h"
#include "WidgetTestSupport.h"

#include <DesktopInteraction.h>

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <functional>

namespace {

using PackerDialogTest = WidgetTest;

enum class Step { Error, Info, Finished, Escape, ClickButton };

struct Expected
{
    bool open;
    int result; // meaningful once closed
    const char* button;
    const char* header;
    int abortRequests;
};

QColor colorOfBlock(const QTextBrowser* log, int block)
{
    const QTextBlock b = log->document()->findBlockByNumber(block);
    return b.begin().fragment().charFormat().foreground().color();
}

TEST_F(PackerDialogTest, followsTheRunToItsEnd)
{
    struct Case
    {
        const char* name;
        QList<Step> steps;
        Expected expected;
    };
    const Case cases[] = {
        {"preparation failure", {Step::Error, Step::Finished}, {true, 0, "Close", "Packer summary:", 0}},
        {"escape while running, then the end", {Step::Escape, Step::Finished}, {true, 0, "Close", "Packer summary:", 1}},
        {"escape while running only", {Step::Escape}, {true, 0, "Aborting...", "Packing...", 1}},
        {"escape after the end", {Step::Finished, Step::Escape}, {false, QDialog::Rejected, "Close", "Packer summary:", 0}},
        {"abort twice", {Step::ClickButton, Step::ClickButton}, {true, 0, "Aborting...", "Packing...", 2}},
        {"close after the end", {Step::ClickButton, Step::Finished, Step::ClickButton}, {false, QDialog::Accepted, "Close", "Packer summary:", 1}},
    };
    for (const Case& c : cases) {
        PackerDialog dialog(nullptr);
        QSignalSpy aborts(&dialog, &PackerDialog::abortPacker);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (const Step step : c.steps) {
            switch (step) {
            case Step::Error: dialog.showErrorMessage("Failed to load a.fbx"); break;
            case Step::Info: dialog.showInfoMessage("Done"); break;
            case Step::Finished: dialog.setFinished(); break;
            case Step::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
            case Step::ClickButton: QTest::mouseClick(dialog.abortCloseButton(), Qt::LeftButton); break;
            }
        }
        EXPECT_EQ(dialog.isVisible(), c.expected.open) << c.name;
        if (!c.expected.open) {
            EXPECT_EQ(dialog.result(), c.expected.result) << c.name;
        }
        EXPECT_EQ(dialog.abortCloseButton()->text(), c.expected.button) << c.name;
        EXPECT_EQ(dialog.findChild<QLabel*>("label")->text(), c.expected.header) << c.name;
        EXPECT_EQ(aborts.count(), c.expected.abortRequests) << c.name;
        const bool finished = c.steps.contains(Step::Finished);
        EXPECT_EQ(dialog.findChild<QProgressBar*>("progressBar")->isHidden(), finished) << c.name;
        if (finished) {
            EXPECT_TRUE(dialog.findChild<QLabel*>("progressLabel")->text().isEmpty()) << c.name;
        }
    }
}

// However the user asks to stop, the run ends the same way: the log says it was aborted and
// stays until the user closes it.
TEST_F(PackerDialogTest, escapeAndTheCloseButtonAbortLikeTheAbortButton)
{
    const struct
    {
        const char* name;
        std::function<void(PackerDialog&)> ask;
    } cases[] = {
        {"Abort button", [](PackerDialog& d) { QTest::mouseClick(d.abortCloseButton(), Qt::LeftButton); }},
        {"Escape", [](PackerDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window close button", [](PackerDialog& d) { d.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackerDialog dialog(nullptr);
        QSignalSpy aborts(&dialog, &PackerDialog::abortPacker);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        c.ask(dialog);
        EXPECT_EQ(aborts.count(), 1);
        EXPECT_EQ(dialog.abortCloseButton()->text(), "Aborting...");
        dialog.showErrorMessage("Packer aborted!");
        dialog.setFinished();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.log()->toPlainText(), "Packer aborted!");
        EXPECT_EQ(dialog.abortCloseButton()->text(), "Close");
        QTest::mouseClick(dialog.abortCloseButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(aborts.count(), 1);
    }
}

TEST_F(PackerDialogTest, errorsAreRedPlainTextAndInfoReturnsToTheTextColour)
{
    PackerDialog dialog(nullptr);
    dialog.setProgress(42, "Packing sheet 1...");
    EXPECT_EQ(dialog.findChild<QProgressBar*>("progressBar")->value(), 42);
    EXPECT_EQ(dialog.findChild<QLabel*>("progressLabel")->text(), "Packing sheet 1...");
    dialog.showInfoMessage("Loading <b>models</b>");
    dialog.showErrorMessage("Failed to load <img src=x> & <b>c.fbx</b>");
    dialog.showInfoMessage("Wrote <b>3</b> sheets");
    const QTextBrowser* log = dialog.log();
    EXPECT_EQ(log->document()->blockCount(), 3);
    EXPECT_EQ(log->toPlainText(), "Loading models\nFailed to load <img src=x> & <b>c.fbx</b>\nWrote 3 sheets");
    EXPECT_EQ(colorOfBlock(log, 1), QColor(Qt::red));
    EXPECT_EQ(colorOfBlock(log, 2), dialog.palette().color(QPalette::Text));
    EXPECT_NE(colorOfBlock(log, 2), QColor(Qt::red));
}

// Clicks the first character of the log's last block.
void clickLastBlock(QTextBrowser* log)
{
    const QTextBlock block = log->document()->lastBlock();
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + 1);
    const QPoint point = log->cursorRect(cursor).center();
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, point);
}

TEST_F(PackerDialogTest, onlyFileLinksReachTheFileManagerAndTheLogStays)
{
    RecordingLauncher launcher;
    QTemporaryDir folder;
    PackerDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString fileLink = QUrl::fromLocalFile(folder.path()).toString();
    const struct
    {
        QString link;
        QList<QStringList> calls;
    } cases[] = {
        {fileLink, {{"show folder", folder.path()}}},
        {"https://example.com/", {}},
        {"javascript:alert(1)", {}},
    };
    for (const auto& c : cases) {
        launcher.calls.clear();
        dialog.showInfoMessage(QStringLiteral("<a href='%1'>output folder link</a>").arg(c.link));
        const QString before = dialog.log()->toHtml();
        clickLastBlock(dialog.log());
        EXPECT_EQ(launcher.calls, c.calls) << c.link.toStdString();
        EXPECT_TRUE(dialog.log()->source().isEmpty());
        EXPECT_EQ(dialog.log()->toHtml(), before);
    }
}

} // namespace
