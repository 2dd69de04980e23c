/*
 * Drives a line edit through typing, initial texts, ignored messages and property binding, and
 * checks the validity, colour, margin and signals that result. A validator that judges by the
 * first letters of the text sets the state, so each test picks a state simply by the text it
 * enters. The fixture makes a new edit with that validator for each test, and signals are logged
 * only after recordSignals has connected them. A small model object stands at the other end of the
 * binding tests and counts what is written to it.
 */
#include "GGlobalIgnoreList.h"
#include "GLineEdit.h"
#include "GPopupIcon.h"
#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// States by the text's first word: "err", "warn", "info", anything else none.
class WordChecks
{
public:
    // Tests prefixes, so "error" and "warning" give the same states as "err" and "warn", while
    // "initial" matches none of them. An empty list means there is nothing to report.
    GValidationStateList check(QObject*, QString text)
    {
        if (text.startsWith("err"))
            return {GValidationState(GValidationState::ErrorLevel, "err-id", nullptr, "broken")};
        if (text.startsWith("warn"))
            return {GValidationState(GValidationState::WarningLevel, "warn-id", nullptr, "careful")};
        if (text.startsWith("info"))
            return {GValidationState(GValidationState::InfoLevel, "info-id", nullptr, "note")};
        return {};
    }
};

// Echoes every write, as a careless model may.
class StringModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    QString text() const { return m_text; }
    void setText(const QString& t)
    {
        // Counted even when the text is the same, so a test can see a repeated write that the
        // value alone would hide.
        ++writes;
        m_text = t;
        // Emitted without comparing old and new text. A bound edit therefore hears back its own
        // write and must not answer it with another one.
        emit textChanged(t);
    }
    int writes = 0;

signals:
    void textChanged(const QString& text);

private:
    QString m_text;
};

class LineEdits : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the first widget is made.
        WidgetTest::SetUp();
        edit = std::make_unique<GLineEdit>(nullptr);
        edit->addValidator(&checks, &WordChecks::check);
        edit->resize(200, 24);
    }

    // Every validChanged emission in order: "true", "false", "()".
    QStringList recordSignals()
    {
        // The lambdas outlive this call, so they hold the address of the member and not of a
        // local.
        QStringList* log = &signalLog;
        QObject::connect(edit.get(), qOverload<bool>(&GLineEdit::validChanged), edit.get(),
                         [log](bool v) { log->append(v ? "true" : "false"); });
        QObject::connect(edit.get(), qOverload<>(&GLineEdit::validChanged), edit.get(), [log] { log->append("()"); });
        return {};
    }

    // One edit replacing the whole text, as a paste does.
    void type(const QString& text)
    {
        edit->selectAll();
        edit->insert(text);
    }

    // Declared before edit and so destroyed after it, because the edit was given its address as a
    // validator.
    WordChecks checks;
    std::unique_ptr<GLineEdit> edit;
    QStringList signalLog;
};

TEST_F(LineEdits, typingIntoAFreshEditSignalsValidOnce)
{
    recordSignals();
    // The first key makes the edit Valid and gives one pair of signals. The two keys after it
    // leave the state as it is, so the log stays at two entries.
    QTest::keyClicks(edit.get(), "a");
    EXPECT_EQ(edit->validity(), Valid);
    EXPECT_EQ(signalLog, QStringList({"true", "()"}));
    QTest::keyClicks(edit.get(), "bc");
    EXPECT_EQ(signalLog.size(), 2);
}

TEST_F(LineEdits, validityCycleSignalsOnlyChangesAndPaintsTheText)
{
    // Read before setInitialText turns the text gray, as the later steps compare with this colour.
    const QColor normal = edit->palette().color(QPalette::Active, QPalette::Text);
    recordSignals();
    edit->setInitialText("init");
    EXPECT_EQ(edit->validity(), Initial);
    EXPECT_EQ(edit->textColor(), QColor(Qt::gray));

    struct Step
    {
        QString text;
        int validity;
        QStringList emitted;
        QColor color;
        int rightMargin;
    };
    // The order matters, since each step starts from the state the previous one left. "okay" after
    // "ok" emits nothing, but "err" after "warning" emits "false" a second time: the signals
    // follow the change of validity, not of the bool. Typing "init" gives Initial again, yet in
    // the normal colour and not in gray. The right margin of 30 is there only while a warning or
    // an error is shown.
    const Step steps[] = {
        {"ok", Valid, {"true", "()"}, normal, 0},
        {"okay", Valid, {}, normal, 0},
        {"warn", Warning, {"false", "()"}, normal, 30},
        {"warning", Warning, {}, normal, 30},
        {"err", Invalid, {"false", "()"}, Qt::red, 30},
        {"init", Initial, {"false", "()"}, normal, 0},
        {"initial", Valid, {"true", "()"}, normal, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        signalLog.clear();
        type(step.text);
        EXPECT_EQ(edit->validity(), step.validity);
        EXPECT_EQ(signalLog, step.emitted);
        EXPECT_EQ(edit->textColor(), step.color);
        EXPECT_EQ(edit->textMargins().right(), step.rightMargin);
    }
}

TEST_F(LineEdits, iconSitsTenPixelsFromTheRightEdgeAndCentred)
{
    edit->show();
    type("err");
    const GPopupIcon* icon = edit->popupIcon();
    ASSERT_TRUE(icon->hasStates());
    // The place depends on the edit's size and has to be worked out again on each resize: at a
    // height of 40 the icon's middle lies at 20.
    EXPECT_EQ(icon->x(), edit->width() - icon->width() - 10);
    EXPECT_EQ(icon->y(), edit->height() / 2 - icon->height() / 2);
    edit->resize(300, 40);
    EXPECT_EQ(icon->x(), 300 - icon->width() - 10);
    EXPECT_EQ(icon->y(), 20 - icon->height() / 2);
}

TEST_F(LineEdits, ignoringDecidesForInformationAndWarningsButNeverForErrors)
{
    struct Case
    {
        QString text;
        QString id;
        int validity;
    };
    const Case cases[] = {
        {"info", "info-id", Valid},
        {"warn", "warn-id", Valid},
        {"err", "err-id", Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        GGlobalIgnoreList::instance()->ignoreGlobally(c.id);
        // A neutral text in between makes the next one a real change, judged afresh and not left
        // over from the previous case.
        type("x");
        type(c.text);
        EXPECT_EQ(edit->validity(), c.validity);
    }
}

TEST_F(LineEdits, ignoringAWarningRevalidatesTheShownText)
{
    type("warn");
    EXPECT_EQ(edit->validity(), Warning);
    // Nothing is typed here: the edit has to react to the change in the ignore list by itself, and
    // give back the margin kept for the icon.
    GGlobalIgnoreList::instance()->ignoreGlobally("warn-id");
    EXPECT_EQ(edit->validity(), Valid);
    EXPECT_EQ(edit->textMargins().right(), 0);
}

TEST_F(LineEdits, theSameInitialTextAgainChangesNothingUnlessForced)
{
    edit->setInitialText("abc");
    type("abcd");
    // Back at the initial text the validity is Initial again, but the gray went with the first
    // edit. Only the forced call below brings it back, as the same text without force is no
    // change.
    type("abc");
    EXPECT_EQ(edit->validity(), Initial);
    EXPECT_NE(edit->textColor(), QColor(Qt::gray));
    edit->setInitialText("abc");
    EXPECT_NE(edit->textColor(), QColor(Qt::gray));
    edit->setInitialText("abc", true);
    EXPECT_EQ(edit->textColor(), QColor(Qt::gray));
}

TEST_F(LineEdits, aNewErrorColourShowsOnlyAtTheNextRepaint)
{
    type("err");
    edit->setErrorColor(Qt::blue);
    // Goes from one error text to another, so the edit stays Invalid and keeps the red it was
    // painted with. The new colour is used once the text has been valid and becomes invalid again.
    type("error");
    EXPECT_EQ(edit->textColor(), QColor(Qt::red));
    type("ok");
    type("err");
    EXPECT_EQ(edit->textColor(), QColor(Qt::blue));
}

TEST_F(LineEdits, boundEditWritesAndAnnouncesOnlyAcceptableTexts)
{
    StringModel model;
    model.setText("start");
    // The setText above counted as a write too.
    model.writes = 0;
    edit->bindProperty(&model, "text", false);
    EXPECT_EQ(edit->text(), "start");
    QSignalSpy announced(edit.get(), &GLineEdit::stringValueChanged);

    struct Step
    {
        QString text;
        QString property;
        int announcements;
    };
    // Warnings reach the property, errors do not: after "err" and "error" it still holds "warn".
    // Each accepted text is announced once, although the model echoes it.
    const Step steps[] = {
        {"warn", "warn", 1},
        {"err", "warn", 0},
        {"error", "warn", 0},
        {"fine", "fine", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        announced.clear();
        type(step.text);
        EXPECT_EQ(model.text(), step.property);
        EXPECT_EQ(announced.size(), step.announcements);
    }
    model.writes = 0;
    announced.clear();
    // The edit already shows "fine", yet updateText writes and announces it again. Exactly one
    // write also shows that the model's echo does not start another round.
    edit->updateText("fine");
    EXPECT_EQ(model.writes, 1);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), "fine");

    model.setText("from model");
    EXPECT_EQ(edit->text(), "from model");
}

TEST_F(LineEdits, writeOnlyBindingKeepsTheTextAndStillWrites)
{
    StringModel model;
    model.setText("start");
    edit->bindProperty(&model, "text", true);
    // With true as the last argument the model's "start" is not taken over; only the way from edit
    // to model is open.
    EXPECT_EQ(edit->text(), "");
    type("typed");
    EXPECT_EQ(model.text(), "typed");
}

TEST_F(LineEdits, destroyedModelIsNotWrittenButTheTextIsStillAnnounced)
{
    auto model = std::make_unique<StringModel>();
    edit->bindProperty(model.get(), "text", false);
    // The model dies before the edit, which must notice this and leave out the write while the
    // announcement still goes out.
    model.reset();
    QSignalSpy announced(edit.get(), &GLineEdit::stringValueChanged);
    type("fine");
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(LineEdits, returnIsPassedOnOnlyForAcceptableTexts)
{
    QSignalSpy returned(edit.get(), &GLineEdit::validReturnPressed);
    edit->setInitialText("init");
    struct Case
    {
        QString text;
        int emitted;
    };
    // An initial text holds the signal back just as an error does, while a warning lets it pass.
    const Case cases[] = {{"init", 0}, {"err", 0}, {"warn", 1}, {"ok", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        returned.clear();
        type(c.text);
        // Calls the slot by its name, so the result does not hang on how a key press is delivered.
        QMetaObject::invokeMethod(edit.get(), "slotReturnPressed");
        EXPECT_EQ(returned.size(), c.emitted);
    }
}

TEST_F(LineEdits, widthFollowsTheGivenTexts)
{
    const QFontMetrics metrics(edit->font());
    // The first text sets the minimum width, the second the maximum width and the greatest length,
    // each width with 6 pixels added. Given only a length of 4, the edit measures two and four
    // letters M instead.
    edit->fitWidthToTexts("12", "123456");
    EXPECT_EQ(edit->maxLength(), 6);
    EXPECT_EQ(edit->minimumWidth(), metrics.horizontalAdvance("12") + 6);
    EXPECT_EQ(edit->maximumWidth(), metrics.horizontalAdvance("123456") + 6);
    edit->fitWidthToLength(4);
    EXPECT_EQ(edit->maxLength(), 4);
    EXPECT_EQ(edit->minimumWidth(), metrics.horizontalAdvance("MM") + 6);
    EXPECT_EQ(edit->maximumWidth(), metrics.horizontalAdvance("MMMM") + 6);
}

} // namespace

#include "LineEditTest.moc"
