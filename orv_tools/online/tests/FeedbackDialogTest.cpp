/*
 * Drives FeedbackDialog through its own widgets and checks when Send is enabled, when the address
 * warning appears, what the pages and the notice show and which links are opened. Form finds the
 * inputs by page and position and type() sends them key events, so adding or moving an input on a
 * page can change which one a test reaches. The stored address and the web base are set before a
 * dialog is built, because the tests expect it to take them over while it is constructed. Address
 * validation is also tested directly, without a dialog.
 */
#include "EmailAddress.h"
#include "FeedbackDialog.h"
#include "FeedbackTestSupport.h"
#include "LauncherTestSupport.h"
#include "WidgetTestSupport.h"

#include <GFileDialog.h>
#include <GSettings.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Reaches the form's inputs the way a user sees them: by page and position.
struct Form
{
    explicit Form(FeedbackDialog& dialog) : dialog(dialog) {}

    QTabWidget* tabs() const { return dialog.findChild<QTabWidget*>(); }
    // Meant for feedback mode: tests with a crash dialog stay away from the pages and use
    // crashText() instead.
    QWidget* page(int tab) const { return tabs()->widget(tab); }
    QLineEdit* topic(int tab) const { return page(tab)->findChild<QLineEdit*>(); }
    // Position decides: on the bug page 0 is the expected behaviour and 1 the steps. value() gives
    // null for an index that does not exist.
    QTextEdit* text(int tab, int index = 0) const { return page(tab)->findChildren<QTextEdit*>().value(index); }
    QComboBox* importance() const { return page(FeedbackDialog::FeatureRequest)->findChild<QComboBox*>(); }
    QCheckBox* critical() const { return page(FeedbackDialog::BugReport)->findChild<QCheckBox*>(); }
    // In crash mode: the description first, the information second.
    QTextEdit* crashText(int index) const { return dialog.findChildren<QTextEdit*>().value(index); }
    QLineEdit* mail() const { return dialog.findChild<QLineEdit*>("feedbackMail"); }
    QLabel* mailError() const { return dialog.findChild<QLabel*>("feedbackMailError"); }
    QTimer* mailTimer() const { return dialog.findChild<QTimer*>("feedbackMailErrorTimer"); }
    // Finds the button by its label, so renaming it makes this return null.
    QPushButton* send() const
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Send")
                return button;
        return nullptr;
    }

    // Only a reference, so the dialog must outlive the form.
    FeedbackDialog& dialog;
};

class FeedbackDialogTest : public WidgetTest
{
};

enum Input { Quick, SupportTopic, SupportQuestion, FeatureTopic, FeatureText, BugTopic, Expected, Steps };

// Enters text key by key as a user would. The events go straight to the chosen widget, so its page
// need not be the current one and the dialog need not be shown.
void type(const Form& form, Input input, const QString& text)
{
    QWidget* widget = nullptr;
    switch (input) {
    case Quick: widget = form.text(FeedbackDialog::QuickFeedback); break;
    case SupportTopic: widget = form.topic(FeedbackDialog::SupportQuestion); break;
    case SupportQuestion: widget = form.text(FeedbackDialog::SupportQuestion); break;
    case FeatureTopic: widget = form.topic(FeedbackDialog::FeatureRequest); break;
    case FeatureText: widget = form.text(FeedbackDialog::FeatureRequest); break;
    case BugTopic: widget = form.topic(FeedbackDialog::BugReport); break;
    case Expected: widget = form.text(FeedbackDialog::BugReport, 0); break;
    case Steps: widget = form.text(FeedbackDialog::BugReport, 1); break;
    }
    // Qt Test's key table has no entries for control characters.
    for (const QChar c : text) {
        if (c == '\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c == '\t')
            QTest::keyClick(widget, Qt::Key_Tab);
        else
            QTest::keyClicks(widget, QString(c));
    }
}

// The warning wherever the address may be left out; the support page, which needs one, has a
// shorter text.
const QString optionalOrEmpty = "Please enter a valid email address or leave the field empty:";

TEST_F(FeedbackDialogTest, sendButtonPlaceholderAndWarningFollowModeTabAndInputs)
{
    const struct
    {
        const char* name;
        bool crash;
        // The page to switch to, or -1 for a crash report, where no page is selected.
        int tab;
        // Typed in this order before the page is switched, so a case can fill in one page and then
        // look at another.
        QList<std::pair<Input, QString>> inputs;
        QString mail;
        bool enabled;
    } cases[] = {
        {"quick: nothing", false, 0, {}, "", false},
        {"quick: blanks only", false, 0, {{Quick, "  \n\t "}}, "", false},
        {"quick: text", false, 0, {{Quick, "Nice"}}, "", true},
        {"quick: blank address is empty", false, 0, {{Quick, "Nice"}}, "   ", true},
        {"quick: valid address", false, 0, {{Quick, "Nice"}}, " me@example.org ", true},
        {"quick: invalid address", false, 0, {{Quick, "Nice"}}, "me@example", false},
        {"quick: two at signs", false, 0, {{Quick, "Nice"}}, "a@b@c.de", false},
        {"support: topic alone", false, 1, {{SupportTopic, "Export"}}, "me@example.org", true},
        {"support: question alone", false, 1, {{SupportQuestion, "How?"}}, "me@example.org", true},
        {"support: blank topic", false, 1, {{SupportTopic, "   "}}, "me@example.org", false},
        {"support: needs an address", false, 1, {{SupportTopic, "Export"}}, "", false},
        {"support: blank address", false, 1, {{SupportTopic, "Export"}}, "  ", false},
        {"feature: topic alone", false, 2, {{FeatureTopic, "Layers"}}, "", true},
        {"feature: request alone", false, 2, {{FeatureText, "More"}}, "", true},
        {"feature: nothing", false, 2, {}, "", false},
        {"bug: topic alone", false, 3, {{BugTopic, "Crash"}}, "", true},
        {"bug: expected alone", false, 3, {{Expected, "It works"}}, "", true},
        {"bug: steps alone", false, 3, {{Steps, "Click"}}, "", true},
        {"bug: blanks everywhere", false, 3, {{BugTopic, " "}, {Expected, "\n"}, {Steps, "\t"}}, "", false},
        {"switching tabs: quick text does not count for bugs", false, 3, {{Quick, "Nice"}}, "", false},
        {"crash: empty description", true, -1, {}, "", true},
        {"crash: invalid address", true, -1, {}, "x@", false},
    };
    const QStringList placeholders = {"Optional", "Required: we answer by email",
                                      "Optional: so we can ask follow-up questions",
                                      "Optional: so we can ask follow-up questions"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address comes from the settings rather than from typing, so it must be stored before
        // the dialog is built.
        GSettings().setFeedbackMail(c.mail);
        // Null and empty differ here: a null string gives the feedback form, while an empty one
        // that is not null gives a crash report. The ASSERT below guards this.
        FeedbackDialog dialog(nullptr, {}, {}, c.crash ? QString("") : QString());
        const Form form(dialog);
        ASSERT_EQ(dialog.isCrashReport(), c.crash);
        for (const auto& [input, text] : c.inputs)
            type(form, input, text);
        if (!c.crash)
            form.tabs()->setCurrentIndex(c.tab);
        // Both the content and the address count: "Nice" alone enables Send, but "Nice" with
        // "me@example" does not.
        EXPECT_EQ(form.send()->isEnabled(), c.enabled);
        // The crash text is picked first, so the -1 never indexes the list.
        EXPECT_EQ(form.mail()->placeholderText(),
                  c.crash ? "Optional: so we can tell you when it's fixed" : placeholders[c.tab]);
        EXPECT_EQ(form.mailError()->text(), c.tab == 1 ? "Please enter a valid email address:" : optionalOrEmpty);
        // The warning never shows at once.
        EXPECT_TRUE(form.mailError()->isHidden());
    }
}

TEST_F(FeedbackDialogTest, anInvalidAddressWarnsOnlyAfterAPauseAndClearingHidesAtOnce)
{
    FeedbackDialog dialog(nullptr);
    const Form form(dialog);
    // The warning can only count as visible when the dialog around it is shown.
    dialog.show();
    type(form, Quick, "Nice");
    ASSERT_TRUE(form.send()->isEnabled());

    QElapsedTimer clock;
    // Started before the first key, so the measured time covers the whole pause.
    clock.start();
    QTest::keyClicks(form.mail(), "me@exa");
    EXPECT_FALSE(form.send()->isEnabled());
    EXPECT_TRUE(form.mailError()->isHidden());
    // The warning is pending, not shown: Send is blocked at once, but the message waits for the
    // timer.
    ASSERT_TRUE(form.mailTimer()->isActive());
    EXPECT_EQ(form.mailTimer()->interval(), 1500);
    EXPECT_TRUE(form.mailTimer()->isSingleShot());
    QTRY_VERIFY_WITH_TIMEOUT(form.mailError()->isVisible(), 5000);
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(form.mailError()->text(), optionalOrEmpty);

    // Shown, it stays while the address is still wrong.
    QTest::keyClicks(form.mail(), "m");
    EXPECT_TRUE(form.mailError()->isVisible());
    EXPECT_FALSE(form.mailTimer()->isActive());

    // Without an address the quick page is valid again, so the warning goes without a pause and
    // the text "Nice" is enough for Send.
    form.mail()->clear();
    EXPECT_TRUE(form.mailError()->isHidden());
    EXPECT_FALSE(form.mailTimer()->isActive());
    EXPECT_TRUE(form.send()->isEnabled());

    // Correcting it also hides at once and stops a pending warning.
    QTest::keyClicks(form.mail(), "me@");
    ASSERT_TRUE(form.mailTimer()->isActive());
    QTest::keyClicks(form.mail(), "example.org");
    EXPECT_FALSE(form.mailTimer()->isActive());
    EXPECT_TRUE(form.send()->isEnabled());
}

TEST_F(FeedbackDialogTest, pagesShowTheirPicturesAndTheNoticeNamesWhatIsSent)
{
    // Needed only while the two dialogs are built, as their notices take the base address then. It
    // is unset right after, so a failing ASSERT below cannot leave it set for other tests.
    qputenv("ORV_WEB_BASE_URL", "https://127.0.0.1:8443/site");
    // The first name contains characters with a meaning in rich text; the notice must show them
    // escaped, as "Tom &amp; Jerry &lt;x&gt;".
    FeedbackDialog dialog(nullptr, {}, {"Tom & Jerry <x>", "B"});
    FeedbackDialog crash(nullptr, {}, {}, QString(""));
    qunsetenv("ORV_WEB_BASE_URL");
    const Form form(dialog);
    const QStringList titles = {"Quick Feedback", "Support Question", "Feature Request", "Bug Report"};
    ASSERT_EQ(form.tabs()->count(), titles.size());
    for (int tab = 0; tab < titles.size(); ++tab) {
        EXPECT_EQ(form.tabs()->tabText(tab), titles[tab]);
        bool pictured = false;
        // One label with a picture is enough; its position on the page does not matter.
        for (const QLabel* label : form.page(tab)->findChildren<QLabel*>())
            pictured = pictured || !label->pixmap().isNull();
        EXPECT_TRUE(pictured) << tab;
    }
    const QString notice = dialog.findChild<QLabel*>("feedbackConsent")->text();
    EXPECT_TRUE(notice.contains("crash report"));
    EXPECT_TRUE(notice.contains("operating system, Tom &amp; Jerry &lt;x&gt;, B,")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("href=\"https://127.0.0.1:8443/site/privacy\"")) << notice.toStdString();
    // Without extra names the sentence goes straight from the operating system to its end, leaving
    // no empty list entry.
    EXPECT_TRUE(crash.findChild<QLabel*>("feedbackConsent")->text().contains("operating system, is sent"));
    EXPECT_EQ(crash.windowTitle(), QGuiApplication::applicationDisplayName() + " crash reporter");
    // Like every window, the crash report carries the application's icon.
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    // QIcon has no comparison operator; equal cache keys show that both are the same icon.
    EXPECT_EQ(crash.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(FeedbackDialogTest, itsLinksOpenThroughTheDesktopAndOnlyForWebAddresses)
{
    // Created before any link is activated, so that it records the calls.
    RecordingLauncher launcher;
    FeedbackDialog dialog(nullptr);
    const Form form(dialog);
    QLabel* knowledgeBase = nullptr;
    for (QLabel* label : form.page(FeedbackDialog::SupportQuestion)->findChildren<QLabel*>())
        if (label->text().contains("knowledge base"))
            knowledgeBase = label;
    // Checked before use, because the signal below is emitted on this very label.
    ASSERT_NE(knowledgeBase, nullptr);
    QLabel* consent = dialog.findChild<QLabel*>("feedbackConsent");
    // Emitting the signal stands in for a click and avoids having to find the link's place within
    // the text.
    emit knowledgeBase->linkActivated("https://127.0.0.1/support");
    emit consent->linkActivated("https://127.0.0.1/privacy");
    emit consent->linkActivated("file:///etc/passwd");
    // The exact comparison also proves that the file address caused no call.
    EXPECT_EQ(launcher.calls,
              QList<QStringList>({{"open", "https://127.0.0.1/support"}, {"open", "https://127.0.0.1/privacy"}}));
}

TEST_F(FeedbackDialogTest, addressCheck)
{
    const struct
    {
        const char* address;
        bool valid;
    } cases[] = {
        {"me@example.org", true}, {"  me@example.org\n", true}, {"a.b+c@d.e.f", true}, {"", false},
        {"   ", false},           {"me@example", false},        {"@example.org", false}, {"me@.org", false},
        {"m e@example.org", false}, {"me@ex@ample.org", false}, {"me@example.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmailAddress(c.address), c.valid) << c.address;
}

} // namespace
