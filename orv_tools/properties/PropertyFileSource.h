#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A cursor over an element tree, consumed element by element by the property file reader.
class PropertyFileSource
{
public:
    virtual ~PropertyFileSource();

    virtual QString tagName() const = 0;
    virtual bool hasAttribute(const QString& name) const = 0;
    // Empty when absent.
    virtual QString attribute(const QString& name) const = 0;
    virtual QList<QPair<QString, QString>> attributes() const = 0;
    // The text of the current element; leaves the element.
    virtual QString readText() = 0;
    // Enters the next child element; when there is none, leaves the current element and answers false.
    virtual bool nextChild() = 0;
    // Leaves the current element unread.
    virtual void skipElement() = 0;
};
