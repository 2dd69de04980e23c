// Help messages from the web feed: whatever arrives, the reduced text must hold only the allowed
// inline tags, links only to web addresses, and reducing it again must change nothing.
#include "HelpMessageSanitizer.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString message = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString shown = HelpMessageSanitizer::sanitize(message);
    if (HelpMessageSanitizer::sanitize(shown) != shown)
        std::abort();
    static const QRegularExpression tag(QStringLiteral("^<(/?)(a|b|i|br|p|ul|li)(?: href=\"([^\"<>]*)\")?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = shown.indexOf(QLatin1Char('<')); i >= 0; i = shown.indexOf(QLatin1Char('<'), i + 1)) {
        const QRegularExpressionMatch match = tag.match(QStringView(shown).mid(i));
        if (!match.hasMatch())
            std::abort();
        if (match.hasCaptured(3)) {
            QString href = match.captured(3);
            href.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            if (!HelpMessageSanitizer::isWebLink(href) || !match.captured(1).isEmpty())
                std::abort();
        }
    }
    return 0;
}
