#pragma once

#include "PropertyFileSource.h"

#include <QDomElement>

// A PropertyFileSource over a DOM element; it never changes the document.
class PropertyFileSourceXmlDom : public PropertyFileSource
{
public:
    explicit PropertyFileSourceXmlDom(const QDomElement& root);
    ~PropertyFileSourceXmlDom() override;

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    QList<QPair<QString, QString>> attributes() const override;
    QString readText() override;
    bool nextChild() override;
    void skipElement() override;

    // The element the cursor stands in: the one last entered, or its parent once it was left.
    QDomElement currentElement() const { return m_current; }

private:
    void leave();

    // Each open element with its next child element not yet entered.
    QList<QPair<QDomElement, QDomElement>> m_openElements;
    QDomElement m_current;
};
