#include "GGlobalIgnoreList.h"
#include "GValidateButton.h"
#include "GValidationState.h"
#include "WidgetTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using ValidationStates = WidgetTest;

QStringList captions(const GValidationState& state)
{
    QStringList texts;
    for (GValidateButton* button : state.buttons())
        texts.append(button->text());
    return texts;
}

TEST_F(ValidationStates, ignoreAnswersFollowLevelAndLists)
{
    QObject file;
    file.setProperty("ignoredWarnings", QStringList{"inFile", ""});
    GGlobalIgnoreList::instance()->ignoreGlobally("always");
    GGlobalIgnoreList::instance()->remindMeLater("later");
    struct Case { int level; const char* id; QObject* target; bool ignored; };
    const Case cases[] = {
        {GValidationState::ErrorLevel, "always", &file, false},
        {GValidationState::ErrorLevel, "inFile", &file, false},
        {GValidationState::WarningLevel, "always", nullptr, true},
        {GValidationState::InfoLevel, "later", nullptr, true},
        {GValidationState::InfoLevel, "inFile", &file, true},
        {GValidationState::InfoLevel, "inFile", nullptr, false},
        {GValidationState::WarningLevel, "ALWAYS", nullptr, false},
        {GValidationState::WarningLevel, "", &file, true},    // the empty id is in the file's list
        {GValidationState::WarningLevel, "", nullptr, false},
        {7, "always", nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GValidationState(c.level, c.id, c.target, "m").isIgnored(), c.ignored) << c.level << " " << c.id;
}

TEST_F(ValidationStates, copiesShareButtonsAndTheFirstAnswer)
{
    GValidationState original(GValidationState::WarningLevel, "id", nullptr, "m");
    const GValidationState copy = original;
    original.withIgnoreGloballyButton();
    EXPECT_EQ(copy.buttons(), original.buttons());
    EXPECT_FALSE(copy.isIgnored());
    GGlobalIgnoreList::instance()->ignoreGlobally("id");
    EXPECT_FALSE(original.isIgnored());
    EXPECT_TRUE(GValidationState(GValidationState::WarningLevel, "id", nullptr, "m").isIgnored());
}

TEST_F(ValidationStates, factoriesAddTheIgnoreButtons)
{
    QObject file;
    EXPECT_EQ(captions(GValidationState::information("a", nullptr, "m")), QStringList{"Ignore always"});
    EXPECT_EQ(captions(GValidationState::warning("a", &file, "m")), (QStringList{"Ignore always", "Ignore in file"}));
    EXPECT_TRUE(captions(GValidationState::error("m")).isEmpty());
    GValidationState plain(GValidationState::InfoLevel, "a", nullptr, "m");
    EXPECT_FALSE(plain.withIgnoreInFileButton(nullptr).hasButtons());
    const GValidationStateList list = errorList("broken");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].level(), GValidationState::ErrorLevel);
    EXPECT_TRUE(list[0].id().isEmpty());
    EXPECT_EQ(warningList("w", "m")[0].buttons().size(), 1);
}

TEST_F(ValidationStates, listQueries)
{
    GGlobalIgnoreList::instance()->ignoreGlobally("ignored");
    const auto info = [](const char* id) { return GValidationState(GValidationState::InfoLevel, id, nullptr, "m"); };
    const auto infoWithButton = [](const char* id) { return GValidationState::information(id, nullptr, "m"); };
    struct Case { const char* name; GValidationStateList list; bool noErrors, unignoredWarnings, unignoredButtons, allUnignored; };
    const Case cases[] = {
        {"empty", {}, true, false, false, false},
        {"error", {GValidationState::error("e")}, false, false, false, true},
        {"ignored info", {info("ignored")}, true, false, false, false},
        {"info", {info("shown")}, true, true, false, true},
        {"info with button", {infoWithButton("shown")}, true, true, true, true},
        {"ignored with button", {infoWithButton("ignored")}, true, false, false, false},
        {"mixed", {info("ignored"), GValidationState::error("e")}, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasNoErrors(c.list), c.noErrors) << c.name;
        EXPECT_EQ(hasUnignoredWarnings(c.list), c.unignoredWarnings) << c.name;
        EXPECT_EQ(hasUnignoredButtons(c.list), c.unignoredButtons) << c.name;
        EXPECT_EQ(allUnignored(c.list), c.allUnignored) << c.name;
    }
}

TEST_F(ValidationStates, ignoreAlwaysOnAStoredIdWritesNothingButRevalidates)
{
    GGlobalIgnoreList::instance()->ignoreGlobally("id");
    const GValidationState state = GValidationState::warning("id", nullptr, "m");
    QSignalSpy changed(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged);
    QSignalSpy revalidate(state.buttons()[0], &GValidateButton::revalidate);
    state.buttons()[0]->triggerExecution();
    QCoreApplication::processEvents();
    EXPECT_EQ(revalidate.size(), 1);
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(ValidationStates, ignoreInFileAppendsEveryTimeAndNeedsItsTarget)
{
    auto file = std::make_unique<QObject>();
    const GValidationState state = GValidationState::warning("id", file.get(), "m");
    GValidateButton* inFile = state.buttons()[1];
    QSignalSpy revalidate(inFile, &GValidateButton::revalidate);
    inFile->triggerExecution();
    inFile->triggerExecution();
    QCoreApplication::processEvents();
    EXPECT_EQ(file->property("ignoredWarnings").toStringList(), (QStringList{"id", "id"}));
    EXPECT_EQ(revalidate.size(), 2);
    file.reset();
    inFile->triggerExecution();
    QCoreApplication::processEvents();
    EXPECT_EQ(revalidate.size(), 2);
}

TEST_F(ValidationStates, clickedActionRunsOnlyOnTheNextEventLoopPass)
{
    const GValidationState state = GValidationState::information("id", nullptr, "m");
    QPushButton button("Ignore always");
    QObject::connect(&button, &QPushButton::clicked, state.buttons()[0], &GValidateButton::triggerExecution);
    QSignalSpy revalidate(state.buttons()[0], &GValidateButton::revalidate);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(revalidate.size(), 0);
    EXPECT_FALSE(GGlobalIgnoreList::instance()->isIgnored("id"));
    QCoreApplication::processEvents();
    EXPECT_EQ(revalidate.size(), 1);
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored("id"));
}

TEST_F(ValidationStates, buttonsOutliveTheirLastStateUntilTheEventLoopRuns)
{
    QPointer<GValidateButton> button;
    {
        const GValidationState state = GValidationState::information("id", nullptr, "m");
        button = state.buttons()[0];
    }
    EXPECT_TRUE(button);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button);
}

} // namespace
