#include "ProjectFileSource.h"

#include <GLogStream.h>

#include <QStringList>

ProjectFileSource::ProjectFileSource(const QDomElement& root)
    : m_source(root)
{
}

ProjectFileSource::~ProjectFileSource() = default;

QString ProjectFileSource::tagName() const
{
    return m_source.tagName();
}

bool ProjectFileSource::hasAttribute(const QString& name) const
{
    return m_source.hasAttribute(name);
}

QString ProjectFileSource::attribute(const QString& name) const
{
    return m_source.attribute(name);
}

QList<QPair<QString, QString>> ProjectFileSource::attributes() const
{
    return m_source.attributes();
}

QString ProjectFileSource::readText()
{
    m_last = m_source.currentElement();
    return m_source.readText();
}

bool ProjectFileSource::nextChild()
{
    const QDomElement parent = m_source.currentElement();
    const bool entered = m_source.nextChild();
    m_last = entered ? m_source.currentElement() : parent;
    return entered;
}

void ProjectFileSource::skipElement()
{
    const QDomElement skipped = m_source.currentElement();
    GLogStream("DataModelReader", GLogServer::Warning)
        .nospace()
        .write(QStringLiteral("Ignored element '%1' in line %2: no such setting, or given twice")
                   .arg(elementPath(skipped))
                   .arg(skipped.lineNumber()));
    m_source.skipElement();
}

QString ProjectFileSource::elementPath(const QDomElement& element)
{
    QStringList tags;
    for (QDomElement at = element; !at.isNull() && !at.parentNode().toElement().isNull();
         at = at.parentNode().toElement())
        tags.prepend(at.tagName());
    return tags.join(QLatin1Char('/'));
}
