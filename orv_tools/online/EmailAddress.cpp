/*
 * Tests the rough shape of an address against one pattern, built on first use.
 */
#include "EmailAddress.h"

#include <QRegularExpression>

bool isValidEmailAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(address.trimmed()).hasMatch();
}
