#include "GHexLineEdit.h"
#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class KeyModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
public:
    QString key() const { return m_key; }
    void setKey(const QString& k)
    {
        m_key = k;
        emit keyChanged(k);
    }

signals:
    void keyChanged(const QString& key);

private:
    QString m_key;
};

using HexLineEdits = WidgetTest;

QStringList messages(const GValidationStateList& states)
{
    QStringList texts;
    for (const GValidationState& state : states)
        texts.append(state.message());
    return texts;
}

TEST_F(HexLineEdits, textsAreJudgedByCharactersAndTrimmedLength)
{
    const QString characters = "Not a valid hexadecimal value. Allowed characters are 0-9 a-f.";
    struct Case
    {
        QString text;
        int minLength;
        int maxLength;
        QStringList expected;
    };
    const Case cases[] = {
        {"   ", 1, 100000, {}},
        {"a", 1, 100000, {}},
        {"0123456789abcdefABCDEF", 1, 100000, {}},
        {QString(100001, 'a'), 1, 100000, {"Maximum length: 100000 hex characters (currently: 100001"}},
        {"abcdef1", 8, 8, {"The value must consist of 8 hex characters (currently: 7)"}},
        {"abcdef12", 8, 8, {}},
        {"ab", 4, 8, {"Minimum length: 4 hex characters (currently: 2)"}},
        {"abcd ef1", 8, 8, {characters}},
        {" abcdef12 ", 8, 8, {characters}},
        {"ab cd", 8, 8, {characters, "The value must consist of 8 hex characters (currently: 5)"}},
        {"xyz", 1, 100000, {characters}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        GHexLineEdit edit(nullptr);
        edit.setMinLength(c.minLength);
        edit.setMaxLength(c.maxLength);
        edit.setText(c.text);
        EXPECT_EQ(messages(edit.validationStates()), c.expected);
        EXPECT_EQ(edit.validity(), c.expected.isEmpty() ? Valid : Invalid);
    }
}

TEST_F(HexLineEdits, upperCaseIsPassedOnInLowerCaseWhileTheFieldKeepsIt)
{
    KeyModel model;
    GHexLineEdit edit(nullptr);
    edit.bindProperty(&model, "key", false);
    QSignalSpy announced(&edit, &GHexLineEdit::stringValueChanged);
    QTest::keyClicks(&edit, "AB12");
    EXPECT_EQ(model.key(), "ab12");
    EXPECT_EQ(announced.last().at(0).toString(), "ab12");
    // The property's echo reached setValue while the edit wrote: the typed text stays.
    EXPECT_EQ(edit.text(), "AB12");
    EXPECT_EQ(edit.value(), "ab12");

    model.setKey("ff00");
    EXPECT_EQ(edit.text(), "ff00");
}

TEST_F(HexLineEdits, invalidTextWritesNothing)
{
    KeyModel model;
    model.setKey("aa");
    GHexLineEdit edit(nullptr);
    edit.bindProperty(&model, "key", false);
    QSignalSpy announced(&edit, &GHexLineEdit::stringValueChanged);
    QTest::keyClicks(&edit, "g");
    EXPECT_EQ(model.key(), "aa");
    EXPECT_TRUE(announced.isEmpty());
}

} // namespace

#include "HexLineEditTest.moc"
