/*
 * Declares the sink that adds elements to a caller's DOM document, which must stay alive while the
 * sink is used.
 */
#pragma once

#include "PropertyFileSink.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>

// Builds into a QDomDocument, which it does not own.
class PropertyFileSinkXmlDom : public PropertyFileSink
{
public:
    explicit PropertyFileSinkXmlDom(QDomDocument* document);
    ~PropertyFileSinkXmlDom() override;

    void beginElement(const QString& tag) override;
    void setAttribute(const QString& name, const QString& value) override;
    void setAttribute(const QString& name, double value) override;
    void setAttribute(const QString& name, float value) override;
    void addTextElement(const QString& tag, const QString& text) override;
    void setText(const QString& text) override;
    void endElement() override;

private:
    QDomDocument* m_document;
    // Outermost first, so the last entry is the current element. Entries share their nodes with
    // the document.
    QList<QDomElement> m_openElements;
};
