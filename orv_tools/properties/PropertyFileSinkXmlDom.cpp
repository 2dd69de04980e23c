/*
 * Builds a DOM tree by means of a stack of open elements: beginElement pushes, endElement pops,
 * and the other calls act on the innermost one. Those calls therefore need an open element, and
 * each begin needs its matching end.
 */
#include "PropertyFileSinkXmlDom.h"

PropertyFileSinkXmlDom::PropertyFileSinkXmlDom(QDomDocument* document) : m_document(document) {}

PropertyFileSinkXmlDom::~PropertyFileSinkXmlDom() = default;

void PropertyFileSinkXmlDom::beginElement(const QString& tag)
{
    QDomElement element = m_document->createElement(tag);
    // With nothing open the element goes to the document itself and becomes its root.
    if (m_openElements.isEmpty())
        m_document->appendChild(element);
    else
        m_openElements.last().appendChild(element);
    // QDomElement is a handle, so the stacked copy still edits the node just put in the tree.
    m_openElements.append(element);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, const QString& value)
{
    m_openElements.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, double value)
{
    m_openElements.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, float value)
{
    m_openElements.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::addTextElement(const QString& tag, const QString& text)
{
    QDomElement element = m_document->createElement(tag);
    element.appendChild(m_document->createTextNode(text));
    m_openElements.last().appendChild(element);
}

void PropertyFileSinkXmlDom::setText(const QString& text)
{
    m_openElements.last().appendChild(m_document->createTextNode(text));
}

void PropertyFileSinkXmlDom::endElement()
{
    m_openElements.removeLast();
}
