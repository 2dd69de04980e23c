/*
 * Walks a DOM tree with a stack that pairs each open element with its next unentered child.
 * nextChild goes one level down or, once the children are used up, closes the element; readText
 * and skipElement close it at once. A loop that ran until nextChild answered false has thus
 * already left the element and must not skip it again.
 */
#include "PropertyFileSourceXmlDom.h"

#include <QDomNamedNodeMap>

PropertyFileSourceXmlDom::PropertyFileSourceXmlDom(const QDomElement& root) : m_current(root)
{
    m_openElements.append(qMakePair(root, root.firstChildElement()));
}

PropertyFileSourceXmlDom::~PropertyFileSourceXmlDom() = default;

QString PropertyFileSourceXmlDom::tagName() const
{
    return m_current.tagName();
}

bool PropertyFileSourceXmlDom::hasAttribute(const QString& name) const
{
    return m_current.hasAttribute(name);
}

QString PropertyFileSourceXmlDom::attribute(const QString& name) const
{
    return m_current.attribute(name);
}

QList<QPair<QString, QString>> PropertyFileSourceXmlDom::attributes() const
{
    QList<QPair<QString, QString>> result;
    const QDomNamedNodeMap map = m_current.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        result.append(qMakePair(attribute.name(), attribute.value()));
    }
    return result;
}

QString PropertyFileSourceXmlDom::readText()
{
    const QString text = m_current.text();
    leave();
    return text;
}

bool PropertyFileSourceXmlDom::nextChild()
{
    if (m_openElements.isEmpty())
        return false;
    QPair<QDomElement, QDomElement>& top = m_openElements.last();
    if (top.second.isNull()) {
        leave();
        return false;
    }
    const QDomElement child = top.second;
    // The parent's entry is advanced before the append, which may move the list's storage and
    // invalidate top.
    top.second = child.nextSiblingElement();
    m_openElements.append(qMakePair(child, child.firstChildElement()));
    m_current = child;
    return true;
}

void PropertyFileSourceXmlDom::skipElement()
{
    leave();
}

void PropertyFileSourceXmlDom::leave()
{
    if (m_openElements.isEmpty())
        return;
    m_openElements.removeLast();
    // After the root is left the stack is empty and m_current stays on the root.
    if (!m_openElements.isEmpty())
        m_current = m_openElements.last().first;
}
