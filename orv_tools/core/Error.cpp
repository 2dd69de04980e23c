/*
 * Renders an error as plain text or HTML: the message alone when the file is null, file and
 * message when the line is not above 0, and otherwise all three, as in "a.txt:3: message".
 */
#include "Error.h"

#include "GLinkDispatcher.h"

Error::Error(const QString& message, const QString& file, int line)
    : m_message(message), m_file(file), m_line(line)
{
}

Error::Error(const QString& message, AsWarning) : m_message(message), m_warning(true) {}

Error::~Error() = default;

QString Error::toString() const
{
    if (m_file.isNull())
        return m_message;
    // One substitution pass, so that a "%1" inside a file name or message stays as it is.
    if (m_line > 0)
        return QStringLiteral("%1:%2: %3").arg(m_file, QString::number(m_line), m_message);
    // With several arguments arg() fills the markers in rising order, so %3 takes the second one,
    // the message.
    return QStringLiteral("%1: %3").arg(m_file, m_message);
}

QString Error::toHtml() const
{
    // Escaping comes first; done after the replacement it would turn the <br> tags into visible
    // text.
    QString text = m_message.toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (m_file.isNull())
        return text;
    const QString link =
        QStringLiteral("<a href='%1'>%2</a>").arg(GLinkDispatcher::fileLink(m_file), m_file.toHtmlEscaped());
    if (m_line > 0)
        return QStringLiteral("%1<br> Line %2: %3").arg(link, QString::number(m_line), text);
    return QStringLiteral("%1<br> %3").arg(link, text);
}
