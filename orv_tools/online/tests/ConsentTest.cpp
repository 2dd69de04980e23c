#include "ConsentQuestion.h"
#include "MetricsSender.h"

#include "QtPrinters.h"

#include <GApplication.h>
#include <GSettings.h>
#include <Metrics.h>
#include <TestPaths.h>

#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ConsentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GSettings().removeAllExcept({});
        GApplication::instance()->setTrackingEnabled(true);
        MetricsSender::initialize(QStringLiteral("12345678"));
        Metrics::setSubmitObserver([this](const QString& event, const QJsonObject&) { m_events.append(event); });
    }
    void TearDown() override
    {
        MetricsSender::shutdown();
        GApplication::instance()->setTrackingEnabled(true);
    }

    static MetricsSender& sender() { return *MetricsSender::instance(); }

    QStringList m_events;
};

TEST_F(ConsentTest, presentedTextIsRememberedByTheMd5OfTheResource)
{
    QProcess md5sum;
    md5sum.start("md5sum", {TestPaths::sourceDir() + "/resources/tracking.txt"});
    ASSERT_TRUE(md5sum.waitForFinished(5000));
    const QString digest = QString::fromLatin1(md5sum.readAllStandardOutput()).section(' ', 0, 0);
    ASSERT_EQ(digest.size(), 32);

    EXPECT_FALSE(sender().wasConsentPresented());
    MetricsSender::markConsentPresented();
    MetricsSender::markConsentPresented();
    EXPECT_EQ(GSettings().value("trackingAgreementPresented").toStringList(), QStringList({digest}));
    EXPECT_TRUE(sender().wasConsentPresented());
    // Another text, another digest: the question counts as not asked.
    GSettings().setValue("trackingAgreementPresented", QStringList({QString(32, QLatin1Char('0'))}));
    EXPECT_FALSE(sender().wasConsentPresented());
}

TEST_F(ConsentTest, theQuestionComesOnlyWhenOnAndThisTextWasNotAnswered)
{
    const struct
    {
        bool questionEnabled;
        bool presented;
        bool trackingOn;
        bool needed;
    } cases[] = {
        {false, false, false, false}, {false, true, true, false}, {true, true, true, false},
        {true, true, false, false},   {true, false, true, true},  {true, false, false, true},
    };
    for (const auto& c : cases) {
        GSettings().removeAllExcept({"statisticsUUID"});
        GApplication::instance()->setTrackingEnabled(c.questionEnabled);
        if (c.presented)
            MetricsSender::markConsentPresented();
        sender().setTrackingEnabled(c.trackingOn);
        EXPECT_EQ(ConsentQuestion::isNeeded(sender()), c.needed)
            << c.questionEnabled << c.presented << c.trackingOn;
    }
}

TEST_F(ConsentTest, answersSwitchStatisticsAndRecordThePresentation)
{
    const struct
    {
        const char* button;
        bool firstRun;
        bool enabled;
        QStringList events;
    } cases[] = {
        {"accept", true, true, {"held", "first start", ""}},
        {"accept", false, true, {"held"}},
        {"decline", true, false, {}},
    };
    for (const auto& c : cases) {
        MetricsSender::shutdown();
        GSettings().removeAllExcept({});
        MetricsSender::initialize(QStringLiteral("12345678"));
        m_events.clear();
        Metrics::setSubmitObserver([this](const QString& event, const QJsonObject&) { m_events.append(event); });
        // An event before the answer waits for it.
        Metrics::trackEvent("held", {});
        ConsentQuestion question(sender(), c.firstRun);
        EXPECT_FALSE(question.findChild<QTextBrowser*>("consentText")->toPlainText().isEmpty());
        question.show();
        QTest::mouseClick(question.findChild<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_FALSE(question.isVisible());
        EXPECT_TRUE(sender().wasConsentPresented()) << c.button;
        EXPECT_EQ(sender().isTrackingEnabled(), c.enabled) << c.button;
        EXPECT_EQ(GSettings().sendStatisticsEnabled(), c.enabled) << c.button;
        EXPECT_EQ(m_events, c.events) << c.button << c.firstRun;
    }
}

TEST_F(ConsentTest, enterDeclinesWhereverTheFocusIs)
{
    for (const char* focus : {"accept", "decline", "consentText"}) {
        GSettings().removeAllExcept({"statisticsUUID"});
        ConsentQuestion question(sender(), true);
        question.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
        QWidget* focused = question.findChild<QWidget*>(focus);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(question.result(), QDialog::Rejected) << focus;
        EXPECT_FALSE(question.isVisible()) << focus;
        EXPECT_FALSE(sender().isTrackingEnabled()) << focus;
        EXPECT_FALSE(ConsentQuestion::isNeeded(sender())) << focus;
    }
}

TEST_F(ConsentTest, consentDocumentIsEmptyWhenTheQuestionIsOff)
{
    EXPECT_TRUE(sender().consentDocument(false).contains("<ul>"));
    EXPECT_EQ(sender().consentDocument(true), MetricsSender::consentText());
    GApplication::instance()->setTrackingEnabled(false);
    EXPECT_EQ(sender().consentDocument(false), "");
}

} // namespace
