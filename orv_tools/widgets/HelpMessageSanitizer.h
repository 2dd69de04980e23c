#pragma once

#include <QString>

// Help messages arrive from a web feed and are shown as rich text. This reduces a message to
// text and the inline tags a, b, i, br, p, ul, li, written back without attributes except an
// anchor's href, which stays only for http and https addresses. Other tags disappear with their
// attributes; script, style and similar elements with their content; comments entirely. Text
// is escaped except well-formed entity references. Tag names keep their case as written.
// The result is a fixed point: reducing it again changes nothing.
class HelpMessageSanitizer
{
public:
    static QString sanitize(const QString& message);
    // Whether a link may be opened for the user.
    static bool isWebLink(const QString& link);
};
