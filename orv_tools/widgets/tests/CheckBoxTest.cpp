/*
 * Tests the check box and the unsigned slider against a model object that counts its property
 * writes. The path followed is state change, validation, icon, then property: an error holds the
 * write back, a warning lets it through, and a disabled widget validates without writing. Other
 * tests cover conversion from text, the place of the popup icon beside the box, and the way model
 * values reach the slider without being written back.
 */
#include "GCheckBox.h"
#include "GPopupIcon.h"
#include "GSliderUInt.h"
#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Both setters count and emit on each call, even for an unchanged value. A widget bound both ways
// therefore gets an echo of its own write, and a needless write shows up in the counters.
class FlagModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool flag READ flag WRITE setFlag NOTIFY flagChanged)
    Q_PROPERTY(uint level READ level WRITE setLevel NOTIFY levelChanged)
public:
    bool flag() const { return m_flag; }
    void setFlag(bool f)
    {
        ++flagWrites;
        m_flag = f;
        emit flagChanged(f);
    }
    uint level() const { return m_level; }
    void setLevel(uint l)
    {
        ++levelWrites;
        m_level = l;
        emit levelChanged(l);
    }
    int flagWrites = 0;
    int levelWrites = 0;

signals:
    void flagChanged(bool flag);
    void levelChanged(uint level);

private:
    bool m_flag = false;
    uint m_level = 0;
};

// Refuses the checked state with an error, warns about the partial one.
class StateChecks
{
public:
    GValidationStateList check(QObject*, int state)
    {
        ++runs;
        if (state == Qt::Checked && refuseChecked)
            return errorList("not allowed");
        if (state == Qt::PartiallyChecked)
            return warningList("partial", "undecided");
        return {};
    }
    bool refuseChecked = true;
    int runs = 0;
};

class CheckBoxes : public WidgetTest
{
protected:
    // The parent widget owns the box and deletes it, so the fixture does not.
    QWidget parent;
    GCheckBox* box = new GCheckBox(&parent);
    FlagModel model;
    StateChecks checks;
};

TEST_F(CheckBoxes, ownErrorKeepsThePropertyAndShowsOnTheIcon)
{
    box->addValidator(&checks, &StateChecks::check);
    box->bindProperty(&model, "flag", false);
    box->resize(20, 20);
    parent.show();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_TRUE(box->isChecked());
    // The error stops only the write: the box keeps the state the user gave it, and the two differ
    // until validation passes.
    EXPECT_FALSE(model.flag());
    EXPECT_EQ(box->popupIcon()->highestLevel(), GValidationState::ErrorLevel);

    checks.refuseChecked = false;
    // Nothing is clicked here. Validating the unchanged state again is enough to make up for the
    // withheld write and to clear the icon.
    box->reValidate();
    EXPECT_TRUE(model.flag());
    EXPECT_FALSE(box->popupIcon()->hasStates());
}

TEST_F(CheckBoxes, writesFollowTheStateWhileEnabled)
{
    checks.refuseChecked = false;
    box->addValidator(&checks, &StateChecks::check);
    // Write-only: the model's echo would turn a partial state into a checked one.
    box->bindProperty(&model, "flag", true);
    box->setTristate(true);
    struct Step
    {
        bool enabled;
        Qt::CheckState state;
        bool property;
        int iconLevel;
    };
    // A partial state is written as true. The disabled steps leave the property at the false of
    // the second step, while the icon still follows the validator. Level 0 stands for an icon
    // without a message.
    const Step steps[] = {
        {true, Qt::PartiallyChecked, true, GValidationState::WarningLevel},
        {true, Qt::Unchecked, false, 0},
        {false, Qt::Checked, false, 0},
        {false, Qt::PartiallyChecked, false, GValidationState::WarningLevel},
        {true, Qt::Checked, true, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.state));
        box->setEnabled(step.enabled);
        box->setCheckState(step.state);
        EXPECT_EQ(model.flag(), step.property);
        EXPECT_EQ(box->popupIcon()->highestLevel(), step.iconLevel);
    }
    box->setEnabled(false);
    // The baseline is taken after disabling, so the check below counts just the run caused by
    // reValidate.
    const int runs = checks.runs;
    model.flagWrites = 0;
    box->reValidate();
    EXPECT_EQ(checks.runs, runs + 1);
    EXPECT_EQ(model.flagWrites, 0);
}

TEST_F(CheckBoxes, onlyTheExactTextTrueChecks)
{
    const std::pair<QString, bool> cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"", false}};
    for (const auto& [text, checked] : cases) {
        SCOPED_TRACE(text.toStdString());
        // Starting from the opposite state makes sure that a text which changes nothing is
        // noticed.
        box->setChecked(!checked);
        box->setValue(text);
        EXPECT_EQ(box->isChecked(), checked);
    }
    // A plain QObject with a dynamic property has no change signal, so binding itself must read
    // the text "true" and check the box.
    QObject stringModel;
    stringModel.setProperty("enabled", QString("true"));
    box->setChecked(false);
    box->bindStringProperty(&stringModel, "enabled", false);
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    EXPECT_EQ(stringModel.property("enabled"), QVariant(false));
}

TEST_F(CheckBoxes, iconStandsFivePixelsRightOfTheBoxAndCentred)
{
    parent.show();
    box->setError(errorList("outside"));
    GPopupIcon* icon = box->popupIcon();
    ASSERT_EQ(icon->parentWidget(), &parent);
    for (const QRect& geometry : {QRect(10, 20, 20, 16), QRect(40, 7, 120, 31)}) {
        box->setGeometry(geometry);
        // QRect::right() is x + width - 1, hence the added 1. For the first rectangle that is 29 +
        // 1 + 5 = 35, and the vertical centre is 20 + 16 / 2 = 28, less half the icon's height.
        EXPECT_EQ(icon->pos(), QPoint(geometry.right() + 1 + 5, geometry.y() + geometry.height() / 2 - icon->height() / 2));
    }
}

TEST_F(CheckBoxes, boxWithoutParentGetsItsIconWithTheParent)
{
    auto* orphan = new GCheckBox(nullptr);
    EXPECT_EQ(orphan->popupIcon(), nullptr);
    // The error is set while there is no icon to show it. The box has to keep it and hand it over
    // once setParent brings the icon into being.
    orphan->setError(errorList("outside"));
    orphan->setParent(&parent);
    ASSERT_NE(orphan->popupIcon(), nullptr);
    EXPECT_EQ(orphan->popupIcon()->parentWidget(), &parent);
    EXPECT_EQ(orphan->popupIcon()->highestLevel(), GValidationState::ErrorLevel);
}

TEST_F(CheckBoxes, sliderEmitsNothingForItsCurrentValueAndWritesOnlyUserMoves)
{
    GSliderUInt slider(nullptr);
    slider.setRange(0, 100);
    model.setLevel(40);
    model.levelWrites = 0;
    slider.bindProperty(&model, "level", false);
    EXPECT_EQ(slider.value(), 40);
    QSignalSpy moved(&slider, &QSlider::valueChanged);
    QMetaObject::invokeMethod(&slider, "setUnsignedValue", Q_ARG(uint, 40u));
    EXPECT_TRUE(moved.isEmpty());

    // The largest uint is beyond the slider's range, so the slider stops at 100. That limited
    // value must not flow back, or merely showing the model would change it.
    model.setLevel(4294967295u);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(model.level(), 4294967295u);
    model.levelWrites = 0;
    QTest::keyClick(&slider, Qt::Key_Down);
    // The key moves the slider from its limited position 100 to 99. Only now is the model written,
    // and once, although it echoes the change.
    EXPECT_EQ(model.level(), 99u);
    EXPECT_EQ(model.levelWrites, 1);
}

} // namespace

#include "CheckBoxTest.moc"
