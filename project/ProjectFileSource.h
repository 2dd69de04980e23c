#pragma once

#include "PropertyFileSourceXmlDom.h"

#include <QDomElement>

// The project file as the property reader walks it, remembering where the reader was last at
// work, so that a failure can name the element and its line. Elements the reader passes over
// (no such member, or one already read) are logged as warnings.
class ProjectFileSource : public PropertyFileSource
{
public:
    explicit ProjectFileSource(const QDomElement& root);
    ~ProjectFileSource() override;

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    QList<QPair<QString, QString>> attributes() const override;
    QString readText() override;
    bool nextChild() override;
    void skipElement() override;

    // The element last entered, whose text was last read, or whose children were all read:
    // whatever a failing reader step was about. Null before the first step.
    QDomElement lastElement() const { return m_last; }
    // The tags from below the root down to the element, joined by "/".
    static QString elementPath(const QDomElement& element);

private:
    PropertyFileSourceXmlDom m_source;
    QDomElement m_last;
};
