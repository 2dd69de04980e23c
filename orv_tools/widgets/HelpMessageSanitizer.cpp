/*
 * Reduces a help message to a small set of HTML tags and escaped text. sanitize walks the message
 * once from left to right; readTag parses each tag, the two name lists decide its fate, and
 * writeTag builds it anew from its name. Nothing of the original tag is copied through except that
 * name and, on an opening "a", a web link. Everything else becomes escaped text, apart from
 * entities that are already well formed.
 */
#include "HelpMessageSanitizer.h"

#include <QList>
#include <QUrl>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isAllowedTag(const QString& lowerName)
{
    // Lower-case names only, so callers convert first.
    static const QList<QString> allowed{"a", "b", "i", "br", "p", "ul", "li"};
    return allowed.contains(lowerName);
}

// Elements whose content is code or metadata, never message text.
bool dropsContent(const QString& lowerName)
{
    static const QList<QString> dropped{"script", "style", "title", "head", "iframe", "object", "textarea", "template",
                                        "noscript", "svg", "math", "xmp", "noembed", "noframes"};
    return dropped.contains(lowerName);
}

// Length of a well-formed entity reference at position i (named, decimal or hexadecimal), else 0.
int entityLength(const QString& text, int i)
{
    // The index i must stand on '&'. For "&#38;" at 0 the digits end at 4, where the ';' stands,
    // and the result is 5; "&#;" and "&#38" give 0.
    const int n = int(text.size());
    int j = i + 1;
    if (j < n && text[j] == u'#') {
        ++j;
        const bool hex = j < n && (text[j] == u'x' || text[j] == u'X');
        if (hex)
            ++j;
        const int start = j;
        // isDigit also accepts digits of other scripts, so the code limit keeps to ASCII. After
        // seven digits the scan stops, and an eighth stands where ';' is required, which gives 0.
        while (j < n && j - start < 7 && (hex ? isHexDigit(text[j]) : text[j].isDigit() && text[j].unicode() < 128))
            ++j;
        if (j == start)
            return 0;
    } else {
        const int start = j;
        if (j >= n || !isAsciiLetter(text[j]))
            return 0;
        while (j < n && j - start < 32 && isAsciiAlnum(text[j]))
            ++j;
    }
    return j < n && text[j] == u';' ? j + 1 - i : 0;
}

QString escapeText(QChar c)
{
    if (c == u'<')
        return QStringLiteral("&lt;");
    if (c == u'>')
        return QStringLiteral("&gt;");
    if (c == u'&')
        return QStringLiteral("&amp;");
    if (c == u'"')
        return QStringLiteral("&quot;");
    return QString(c);
}

QString decodeAttribute(QString value)
{
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    value.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Last, so that "&amp;lt;" decodes once to "&lt;" and not on to "<".
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

// Also escapes the single quote. An entity that decodeAttribute does not know keeps its '&', which
// is escaped here and so stays literal text.
QString escapeAttribute(const QString& value)
{
    QString out;
    for (QChar c : value)
        out += c == u'\'' ? QStringLiteral("&#39;") : escapeText(c);
    return out;
}

// The name keeps its original case; href is already decoded, and hasHref tells an empty href from
// a missing one.
struct Tag
{
    QString name;
    bool closing = false;
    QString href;
    bool hasHref = false;
    int end = 0;   // position after '>', or -1 when the tag never ends
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Reads a tag starting at '<' whose name begins at nameStart; quotes hide '>'.
Tag readTag(const QString& text, int nameStart, bool closing)
{
    const int n = int(text.size());
    Tag tag;
    tag.closing = closing;
    int j = nameStart;
    while (j < n && isAsciiAlnum(text[j]))
        ++j;
    tag.name = text.mid(nameStart, j - nameStart);
    while (j < n) {
        const QChar c = text[j];
        if (c == u'>') {
            tag.end = j + 1;
            return tag;
        }
        // A slash counts as a space here, so "<br/>" reads as a plain br.
        if (isSpace(c) || c == u'/') {
            ++j;
            continue;
        }
        const int attributeStart = j;
        while (j < n && !isSpace(text[j]) && text[j] != u'=' && text[j] != u'>' && text[j] != u'/')
            ++j;
        const QString attribute = text.mid(attributeStart, j - attributeStart).toLower();
        // The name loop stops at once on '=', so this step keeps the scan moving.
        if (j == attributeStart)
            ++j;   // a stray '=' before any name
        while (j < n && isSpace(text[j]))
            ++j;
        // An attribute without a value; j already stands on whatever comes next.
        if (j >= n || text[j] != u'=')
            continue;
        ++j;
        while (j < n && isSpace(text[j]))
            ++j;
        QString value;
        if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
            const QChar quote = text[j];
            const int close = int(text.indexOf(quote, j + 1));
            // An unclosed quote swallows the rest, so the tag counts as unfinished.
            if (close < 0)
                break;
            value = text.mid(j + 1, close - j - 1);
            j = close + 1;
        } else {
            const int valueStart = j;
            // A slash does not end an unquoted value, so a path such as a/b stays whole.
            while (j < n && !isSpace(text[j]) && text[j] != u'>')
                ++j;
            value = text.mid(valueStart, j - valueStart);
        }
        // The first href wins; later duplicates are parsed but ignored.
        if (attribute == QLatin1String("href") && !tag.hasHref) {
            tag.href = decodeAttribute(value);
            tag.hasHref = true;
        }
    }
    tag.end = -1;
    return tag;
}

QString writeTag(const Tag& tag)
{
    if (tag.closing)
        return QStringLiteral("</") + tag.name + QLatin1Char('>');
    // Any other link leaves a bare "a" tag, so its text survives without a target. The check sees
    // the same decoded string that is then escaped and written.
    if (tag.name.toLower() == QLatin1String("a") && tag.hasHref && HelpMessageSanitizer::isWebLink(tag.href))
        return QStringLiteral("<") + tag.name + QStringLiteral(" href=\"") + escapeAttribute(tag.href) + QStringLiteral("\">");
    return QStringLiteral("<") + tag.name + QLatin1Char('>');
}

} // namespace

bool HelpMessageSanitizer::isWebLink(const QString& link)
{
    // A relative link has an empty scheme and is refused.
    const QString scheme = QUrl(link, QUrl::TolerantMode).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString HelpMessageSanitizer::sanitize(const QString& message)
{
    const int n = int(message.size());
    QString out;
    out.reserve(n);
    // Nesting is not counted: the first closing tag of the same name ends the element.
    // "<svg><b>x</b></svg>y" gives "y".
    QString droppedElement;   // lower-case name while inside an element whose content goes
    int i = 0;
    while (i < n) {
        const QChar c = message[i];
        if (c == u'<') {
            if (message.mid(i, 4) == QLatin1String("<!--")) {
                const int close = int(message.indexOf(QLatin1String("-->"), i + 4));
                // A comment that never closes hides the rest of the message.
                i = close < 0 ? n : close + 3;
                continue;
            }
            const bool closing = i + 1 < n && message[i + 1] == u'/';
            const int nameStart = i + (closing ? 2 : 1);
            if (nameStart < n && isAsciiLetter(message[nameStart])) {
                const Tag tag = readTag(message, nameStart, closing);
                if (tag.end < 0)
                    break;   // an unfinished tag hides the rest
                i = tag.end;
                const QString lower = tag.name.toLower();
                if (!droppedElement.isEmpty()) {
                    if (tag.closing && lower == droppedElement)
                        droppedElement.clear();
                } else if (dropsContent(lower)) {
                    // A stray closing tag must not start dropping, or the text after it would
                    // vanish.
                    if (!tag.closing)
                        droppedElement = lower;
                } else if (isAllowedTag(lower) && !(tag.closing && lower == QLatin1String("br"))) {
                    out += writeTag(tag);
                }
                continue;
            }
            // Declarations and processing instructions, such as a doctype, are skipped up to the
            // next '>'.
            if (nameStart < n && (message[nameStart] == u'!' || message[nameStart] == u'?') && !closing) {
                const int close = int(message.indexOf(QLatin1Char('>'), nameStart));
                i = close < 0 ? n : close + 1;
                continue;
            }
        }
        if (!droppedElement.isEmpty()) {
            ++i;
            continue;
        }
        if (c == u'&') {
            // Copying a whole entity avoids escaping it twice: "&amp;" stays as it is, while the
            // '&' in "A & B" becomes "&amp;".
            const int length = entityLength(message, i);
            if (length > 0) {
                out += message.mid(i, length);
                i += length;
                continue;
            }
        }
        // A '<' that starts no tag also ends up here, so "a < b" becomes "a &lt; b".
        out += escapeText(c);
        ++i;
    }
    return out;
}
