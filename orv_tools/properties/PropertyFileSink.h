#pragma once

#include <QString>

// An element builder, the writing counterpart of PropertyFileSource.
class PropertyFileSink
{
public:
    virtual ~PropertyFileSink();

    // Opens a child of the current element (of the document when none is open).
    virtual void beginElement(const QString& tag) = 0;
    virtual void setAttribute(const QString& name, const QString& value) = 0;
    virtual void setAttribute(const QString& name, double value) = 0;
    virtual void setAttribute(const QString& name, float value) = 0;
    // A child holding only the text, not left open.
    virtual void addTextElement(const QString& tag, const QString& text) = 0;
    virtual void setText(const QString& text) = 0;
    virtual void endElement() = 0;
};
