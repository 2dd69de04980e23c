#include "ChangeManager.h"
#include "PropertyFileReadVisitor.h"
#include "PropertyFileSourceXmlDom.h"
#include "PropertyXMLWriter.h"
#include "TestDocument.h"
#include "XmlDocumentText.h"

#include <Error.h>

#include <QCoreApplication>

#include <cstdint>

namespace {

const QString baseDirectory = QStringLiteral("/virtual/project");

// Every blob stored apart is the part of the input behind its first zero byte.
class InputBlobFactory : public TestFactory
{
public:
    InputBlobFactory(GProject* project, const QByteArray& blob) : TestFactory(project), m_blob(blob) {}
    QByteArray loadBinaryLargeObject(const QString&) override { return m_blob; }

private:
    QByteArray m_blob;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

// The input is a property document, then optionally a zero byte and the bytes of its blobs.
// A document that parses is read into the test tree, and the tree and the parsed document are
// written out again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype zero = input.indexOf('\0');
    const QByteArray text = zero < 0 ? input : input.left(zero);
    const QByteArray blob = zero < 0 ? QByteArray() : input.mid(zero + 1);

    QDomDocument parsed;
    AttributeOrderMap order;
    if (!xmlToDom(parsed, text, &order, nullptr, nullptr))
        return 0;
    ChangeManager::reset();
    TestDocument document;
    InputBlobFactory factory(&document, blob);
    try {
        PropertyFileSourceXmlDom source(parsed.documentElement());
        PropertyFileReadVisitor reader(&document, &factory);
        reader.read(&source, &document, baseDirectory);
    } catch (const Error&) {
    }
    try {
        TestSerializer serializer;
        PropertyXMLWriter writer(baseDirectory, &serializer);
        domToXml(writer.toDomDocument(&document, QStringLiteral("orvanta_project")), AttributeOrderMap(), QStringList(), 4);
        domToXml(parsed, order, {QStringLiteral("title")}, 2);
    } catch (const Error&) {
    }
    return 0;
}
