/*
 * Each text is cut into its runs of digits, and the runs are compared pairwise until one pair
 * differs; if none does, the number of runs decides.
 */
#include "VersionCompare.h"

#include <QStringList>
#include <QStringView>

namespace {
// The views point into the text, so it must outlive the list. A start of -1 means no run is open,
// and the loop goes one step past the end to close a run that reaches it: "v1.10" gives "1" and
// "10".
QList<QStringView> digitRuns(const QString& text)
{
    QList<QStringView> runs;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool digit = i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
        if (digit && start < 0)
            start = i;
        else if (!digit && start >= 0) {
            runs.append(QStringView(text).mid(start, i - start));
            start = -1;
        }
    }
    return runs;
}

// Compares two digit runs by value without converting them, so no length overflows.
int compareNumbers(QStringView a, QStringView b)
{
    // One digit is kept, so "000" becomes "0" and not an empty run. Without leading zeros the
    // longer run is the larger number, and runs of equal length order like text: "010" against "9"
    // becomes two digits against one, giving 1.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    const int order = a.compare(b);
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}
} // namespace

int versionCompare(const QString& a, const QString& b)
{
    const QList<QStringView> partsA = digitRuns(a);
    const QList<QStringView> partsB = digitRuns(b);
    for (qsizetype i = 0; i < partsA.size() && i < partsB.size(); ++i) {
        if (const int order = compareNumbers(partsA.at(i), partsB.at(i)))
            return order;
    }
    if (partsA.size() == partsB.size())
        return 0;
    return partsA.size() > partsB.size() ? 1 : -1;
}
