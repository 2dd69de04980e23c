#include "SimpleXmlWriter.h"

#include "GLogStream.h"

namespace {

// "--" may not appear inside a comment, nor "-" at its end; a value's text may hold either.
QString commentText(QString text)
{
    while (text.contains(QStringLiteral("--")))
        text.replace(QStringLiteral("--"), QStringLiteral("- -"));
    if (text.endsWith(QLatin1Char('-')))
        text.append(QLatin1Char(' '));
    return text;
}

} // namespace

SimpleXmlWriter::SimpleXmlWriter(QByteArray* output, const QString& rootElement, const Attributes& rootAttributes)
    : m_writer(output)
{
    m_writer.writeStartDocument();
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(-1);
    startElement(rootElement, rootAttributes);
}

SimpleXmlWriter::~SimpleXmlWriter()
{
    finish();
}

void SimpleXmlWriter::finish()
{
    if (m_finished)
        return;
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
    m_finished = true;
}

void SimpleXmlWriter::startElement(const QString& name, const Attributes& attributes)
{
    m_writer.writeStartElement(name);
    writeAttributes(attributes);
}

void SimpleXmlWriter::endElement()
{
    m_writer.writeEndElement();
}

void SimpleXmlWriter::writeAttributes(const Attributes& attributes)
{
    for (const auto& [name, value] : attributes)
        m_writer.writeAttribute(name, value);
}

void SimpleXmlWriter::addTextElement(const QString& name, const QString& text, const Attributes& attributes)
{
    startElement(name, attributes);
    m_writer.writeCharacters(text);
    m_writer.writeEndElement();
}

void SimpleXmlWriter::addTextElement(const QString& name, const char* utf8Text)
{
    addTextElement(name, QString::fromUtf8(utf8Text));
}

void SimpleXmlWriter::addElement(const QString& name, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        m_writer.writeStartElement(name);
        m_writer.writeComment(QStringLiteral("invalid data"));
        m_writer.writeEndElement();
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::QString:
        addTextElement(name, value.toString());
        break;
    case QMetaType::QVariantMap:
        m_writer.writeStartElement(name);
        addElements(value.toMap());
        m_writer.writeEndElement();
        break;
    default:
        m_writer.writeStartElement(name);
        m_writer.writeComment(QStringLiteral("unknown value type"));
        m_writer.writeComment(commentText(value.toString()));
        m_writer.writeEndElement();
        gWarning() << "can't serialize value for key" << ("\"" + name + "\"").toUtf8().constData() << " = " << value;
        break;
    }
}

void SimpleXmlWriter::addElements(const QHash<QString, QString>& elements)
{
    for (auto it = elements.cbegin(); it != elements.cend(); ++it)
        addTextElement(it.key(), it.value());
}

void SimpleXmlWriter::addElements(const QVariantMap& elements)
{
    for (auto it = elements.cbegin(); it != elements.cend(); ++it)
        addElement(it.key(), it.value());
}
