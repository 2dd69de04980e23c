#include "AbortException.h"
#include "Error.h"
#include "OutOfMemoryError.h"
#include "Warning.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    QString file;
    int line;
    QString message;
    QString text;
};

TEST(Error, toStringUsesFileAndLineOnlyWhenPresent)
{
    const TextCase cases[] = {
        {QString(), 12, "boom", "boom"},
        {"a.txt", 12, "boom", "a.txt:12: boom"},
        {"a.txt", 0, "boom", "a.txt: boom"},
        {"a.txt", -1, "boom", "a.txt: boom"},
        {QLatin1String(""), -1, "boom", ": boom"},
        {QString(), -1, "two\nlines", "two\nlines"},
        {"100%1.txt", 3, "at %2", "100%1.txt:3: at %2"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Error(c.message, c.file, c.line).toString(), c.text) << c.text.toStdString();
}

TEST(Error, toHtmlEscapesOutsideTextAndBreaksLines)
{
    EXPECT_EQ(Error("a<b>\nc").toHtml(), "a&lt;b&gt;<br>c");
    EXPECT_EQ(Error("x\ny", "/tmp/a&b.txt", 3).toHtml(),
              "<a href='file:///tmp/a%26b.txt'>/tmp/a&amp;b.txt</a><br> Line 3: x<br>y");
    EXPECT_EQ(Error("m", "/tmp/f.txt").toHtml(), "<a href='file:///tmp/f.txt'>/tmp/f.txt</a><br> m");
    EXPECT_EQ(Error("m", "/tmp/it's <b>.txt", 0).toHtml(),
              "<a href='file:///tmp/it%27s%20%3Cb%3E.txt'>/tmp/it's &lt;b&gt;.txt</a><br> m");
}

TEST(Error, subclassesCarryTheirFixedTextsAndFlags)
{
    EXPECT_EQ(OutOfMemoryError().toString(), "Out of memory");
    EXPECT_EQ(AbortException().toHtml(), "Aborting");
    EXPECT_TRUE(Warning("w").isWarning());
    EXPECT_FALSE(Error("e").isWarning());
    EXPECT_TRUE(Warning("w").file().isNull());
    EXPECT_EQ(Warning("w").line(), -1);
}

TEST(Error, abortIsCaughtAsError)
{
    bool caught = false;
    try {
        throw AbortException();
    } catch (const Error& e) {
        caught = e.message() == "Aborting";
    }
    EXPECT_TRUE(caught);
}

} // namespace
