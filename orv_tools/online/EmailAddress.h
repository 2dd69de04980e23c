#pragma once

#include <QString>

// Something@something.something after trimming, without blanks or a second "@"; empty is invalid.
bool isValidEmailAddress(const QString& address);
