#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

#include <utility>

// Writes a small XML document into a byte array: the declaration, one root element and
// elements made from plain values, variant maps or string hashes. The root element and
// the document are closed by finish() or, at the latest, by the destructor.
class SimpleXmlWriter
{
public:
    using Attributes = QList<std::pair<QString, QString>>;

    // The output must outlive the writer.
    SimpleXmlWriter(QByteArray* output, const QString& rootElement, const Attributes& rootAttributes = {});
    ~SimpleXmlWriter();
    SimpleXmlWriter(const SimpleXmlWriter&) = delete;
    SimpleXmlWriter& operator=(const SimpleXmlWriter&) = delete;

    void finish();

    void startElement(const QString& name, const Attributes& attributes = {});
    void endElement();
    void writeAttributes(const Attributes& attributes);
    void addTextElement(const QString& name, const QString& text, const Attributes& attributes = {});
    void addTextElement(const QString& name, const char* utf8Text);
    // Booleans, ints and strings become text; maps nest; anything else becomes a comment.
    void addElement(const QString& name, const QVariant& value);
    void addElements(const QHash<QString, QString>& elements);
    void addElements(const QVariantMap& elements);

private:
    QXmlStreamWriter m_writer;
    bool m_finished = false;
};
