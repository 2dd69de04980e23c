#pragma once

#include <QString>

// Orders two version texts by their runs of decimal digits, compared as numbers one after
// another ("1.10" is newer than "1.9"); everything else in the texts is ignored. A version
// with more parts is newer than its own prefix ("1.4.0" is newer than "1.4"). Runs of any
// length compare by value, so date-like versions (20240101123) order correctly.
// 1 when a is newer, -1 when b is newer, 0 when they are equal.
int versionCompare(const QString& a, const QString& b);
