/*
 * Tests the XML form of a project in both directions. Writing goes from a TestDocument through
 * PropertyXMLWriter to a DOM document and then to text; reading parses the text, wraps the root in
 * PropertyFileSourceXmlDom and lets PropertyFileReadVisitor fill a document with the help of a
 * factory. Byte arrays travel beside the XML: TestSerializer collects them by name and TestFactory
 * hands them back. One test compares the output with a golden file, others feed small fragments to
 * pin error texts and lenient rules, and the last one drives the XML cursor directly.
 */
#include "ChangeManager.h"
#include "GUndoStack.h"
#include "PropertyBool.h"
#include "PropertyByteArray.h"
#include "PropertyCircle.h"
#include "PropertyColor.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFileReadVisitor.h"
#include "PropertyFileSourceXmlDom.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyIntList.h"
#include "PropertyListT.h"
#include "PropertyPointF.h"
#include "PropertyPolygon.h"
#include "PropertyPresetCollection.h"
#include "PropertyRect.h"
#include "PropertyReference.h"
#include "PropertySizeF.h"
#include "PropertyStringList.h"
#include "PropertyUnsignedInt.h"
#include "PropertyUnsignedLongLong.h"
#include "PropertyVector3D.h"
#include "PropertyXMLWriter.h"
#include "RecordingObserver.h"
#include "TestDocument.h"
#include "XmlDocumentText.h"
#include "TestPaths.h"

#include <Error.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

// Base for relative file names when writing and reading. The directory need not exist, as the
// tests only compare paths.
const QString baseDirectory = QStringLiteral("/virtual/project");
const QString rootTag = QStringLiteral("orvanta_project");

// Gives the document values that are easy to lose on the way through text: markup characters, the
// largest unsigned numbers, a small negative exponent, an empty string between others and a
// duplicate list item. The property called nothing keeps its default so that an unset file name is
// covered too. Changing a value here changes the golden file.
void fill(TestDocument& d)
{
    auto* brushes = new PropertyPresetCollection(&d, brushType());
    auto* soft = new PropertyPreset(&d, brushType());
    soft->nameProperty()->setValueNoUndo("Soft");
    soft->data()->get<PropertyInt>("size")->setValueNoUndo(16);
    soft->data()->get<PropertyDouble>("hardness")->setValueNoUndo(0.25);
    // The preset has to be in the collection before shared_brush is set further down, since that
    // value is looked up by name with find().
    brushes->appendNoUndo(soft);
    d.presetCollections()->appendNoUndo(brushes);

    d.values()->get<PropertyInt>("count")->setValueNoUndo(-5);
    d.values()->get<PropertyBool>("enabled")->setValueNoUndo(true);
    d.values()->get<PropertyString>("title")->setValueNoUndo("Title & <more>");
    d.values()->get<PropertyDouble>("ratio")->setValueNoUndo(0.1234567);
    // The three file names cover a file below the base directory, one outside it and the base
    // directory itself.
    d.values()->get<PropertyFilename>("model")->setValueNoUndo(GFileName(baseDirectory + "/model.fbx"));
    d.values()->get<PropertyFilename>("texture")->setValueNoUndo(GFileName("/virtual/textures/wood.png"));
    d.values()->get<PropertyFilename>("folder")->setValueNoUndo(GFileName(baseDirectory));
    d.values()->get<PropertyEnum>("image_format")->setValueNoUndo(PropertyEnumElement("JPEG", "jpeg"));
    // The alpha of 128 is there to be lost: the round-trip test expects the opaque colour back.
    d.values()->get<PropertyColor>("color")->setValueNoUndo(QColor(255, 0, 16, 128));
    d.values()->get<PropertyVector3D>("direction")->setValueNoUndo(QVector3D(1, 2.5f, -3));
    d.values()->get<PropertySizeF>("size")->setValueNoUndo(QSizeF(4, 3));
    d.values()->get<PropertyPointF>("origin")->setValueNoUndo(QPointF(0.5, -1e-7));
    d.values()->get<PropertyUnsignedInt>("mask")->setValueNoUndo(4294967295u);
    d.values()->get<PropertyUnsignedLongLong>("bytes")->setValueNoUndo(18446744073709551615ull);
    d.values()->get<PropertyReference>("shared_brush")->setValueNoUndo(brushes->find("Soft"));
    // Unlike shared_brush, this reference already holds an unnamed preset of its own, so its data
    // is edited in place and no preset is assigned.
    PropertyStruct* own = d.values()->get<PropertyReference>("own_brush")->value()->data();
    own->get<PropertyInt>("size")->setValueNoUndo(3);
    own->get<PropertyDouble>("hardness")->setValueNoUndo(0.5);

    PropertyStruct* settings = d.get<PropertyStruct>("settings");
    settings->get<PropertyString>("label")->setValueNoUndo("main");
    settings->get<PropertyInt>("value")->setValueNoUndo(7);
    auto* entries = d.get<PropertyListT<PropertyStructDynamic>>("entries");
    for (int i = 1; i <= 2; ++i) {
        auto* entry = new PropertyStructDynamic(&d, entryDescriptions());
        entry->get<PropertyString>("label")->setValueNoUndo(QStringLiteral("entry %1").arg(i));
        entry->get<PropertyInt>("value")->setValueNoUndo(i * 10);
        entries->appendNoUndo(entry);
    }
    auto* names = d.get<PropertyListT<TextItem>>("names");
    // Unsorted and with a repeated a: the sorted list must order the items and keep both equal
    // ones.
    for (const char* name : {"b", "a", "c", "a"})
        names->appendNoUndo(new TextItem(&d, name));

    d.get<PropertyRect>("area")->setValueNoUndo(QRectF(1, 2, 3, 4));
    d.get<PropertyCircle>("spot")->setValueNoUndo(GCircle(QPointF(1, 2), 0.5));
    d.get<PropertyPolygon>("outline")->setValueNoUndo(GPolygonF(QPolygonF({{0, 0}, {1.5, 0}, {1, 2}})));
    d.get<PropertyStringList>("tags")->setValueNoUndo({"x", "", "y z"});
    d.get<PropertyIntList>("numbers")->setValueNoUndo({3, -1, 0});
    auto* blob = d.get<PropertyByteArray>("blob");
    blob->setValueNoUndo("hello");
    // A fixed name makes the output repeatable. Without it the writer makes up a new name on each
    // write and the text could not match the golden file.
    blob->setDataFileName("blob-1");
}

// Blobs go to the serializer as a side effect of building the DOM, so a caller that wants to read
// the text back must keep the serializer's blobs as well.
QByteArray writeText(GProject* document, PropertySerializer* serializer)
{
    PropertyXMLWriter writer(baseDirectory, serializer);
    return domToXml(writer.toDomDocument(document, rootTag), AttributeOrderMap(), QStringList(), 4);
}

// Errors of the reader leave this function as exceptions; callers that expect them catch Error. It
// returns void because ASSERT_TRUE can only be used in such functions.
void readText(GProject* document, PropertyFactory* factory, const QByteArray& text)
{
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(text));
    PropertyFileSourceXmlDom source(parsed.documentElement());
    PropertyFileReadVisitor reader(document, factory);
    reader.read(&source, document, baseDirectory);
}

QString goldenPath()
{
    return TestPaths::dataDir() + QStringLiteral("/property_document.xml");
}

class PropertyXmlTest : public ::testing::Test
{
protected:
    // Runs after the fixture's members are constructed, so target already exists when the change
    // manager is reset.
    void SetUp() override { ChangeManager::reset(); }

    // Reads a document whose root holds the given children; returns the error text, if any.
    QString readError(const QByteArray& children)
    {
        // Several calls in one test read into the same target, so values and list items of an
        // earlier call are still there unless the new input replaces them.
        try {
            readText(&target, &factory, "<orvanta_project>" + children + "</orvanta_project>");
        } catch (const Error& error) {
            return error.toString();
        }
        return QString();
    }

    // Must stay declared before factory, which is initialised with its address and uses it as the
    // project of the objects it makes.
    TestDocument target;
    TestFactory factory{&target};
};

// Writes a filled document, compares the text with the golden file, reads it into a second
// document and writes that one again. Equal text proves that nothing written is lost, while the
// comparisons of values catch what the text alone would hide, such as the dropped alpha.
TEST_F(PropertyXmlTest, everyKindRoundTripsThroughTheGoldenFile)
{
    TestDocument source;
    fill(source);
    TestSerializer serializer;
    const QByteArray text = writeText(&source, &serializer);

    // Setting this variable rewrites the golden file from the current output, so the comparison
    // below then passes for whatever was written. Look at the changed file before keeping it. The
    // inner QFile is closed at the end of the block, which flushes it before it is opened again
    // for reading.
    if (qEnvironmentVariableIsSet("ORV_UPDATE_GOLDEN")) {
        QFile golden(goldenPath());
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text);
    }
    QFile golden(goldenPath());
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8(golden.readAll()));

    QTemporaryDir directory;
    const QString path = directory.filePath("document.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closed here so that the whole text is on disk before the external process opens the file.
    file.close();
    // Needs xmllint on the search path: if it cannot be started, execute() returns a negative
    // number and the check fails.
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", path}), 0);

    EXPECT_EQ(serializer.blobs.keys(), QStringList({"blob-1"}));
    TestDocument copy;
    // Shares the hash filled by the first write, from which blob-1 is loaded by name while
    // reading.
    TestFactory copyFactory(&copy, &serializer.blobs);
    readText(&copy, &copyFactory, text);
    // Loading must not be undoable, so no command may land on the undo stack.
    EXPECT_EQ(copy.undoStack()->count(), 0);

    // This write stores blob-1 in the same serializer again, replacing the equal entry.
    EXPECT_EQ(writeText(&copy, &serializer), text);
    // The colour is left out because its alpha does not survive, and the two references are
    // checked on their own below.
    for (const char* name : {"count", "enabled", "title", "ratio", "model", "texture", "folder", "nothing",
                             "image_format", "direction", "size", "origin", "mask", "bytes"})
        EXPECT_TRUE(copy.values()->get(name)->valueEquals(*source.values()->get(name))) << name;
    for (const char* name : {"settings", "entries", "names", "area", "spot", "outline", "tags", "numbers"})
        EXPECT_TRUE(copy.get(name)->valueEquals(*source.get(name))) << name;
    EXPECT_EQ(copy.values()->get<PropertyColor>("color")->value(), QColor(255, 0, 16));
    EXPECT_EQ(copy.get<PropertyByteArray>("blob")->value(), "hello");
    EXPECT_EQ(copy.get<PropertyByteArray>("blob")->dataFileName(), "blob-1");
    EXPECT_EQ(copy.values()->get<PropertyFilename>("folder")->value().path(), baseDirectory);

    PropertyPresetCollection* brushes = copy.presetCollection("brush");
    EXPECT_EQ(brushes->presetNames(), QStringList({"Soft"}));
    // Compares pointers: the reference must share the preset inside the copy's own collection, not
    // hold an equal duplicate.
    EXPECT_EQ(copy.values()->get<PropertyReference>("shared_brush")->value(), brushes->find("Soft"));
    const QSharedPointer<PropertyPreset> own = copy.values()->get<PropertyReference>("own_brush")->value();
    EXPECT_FALSE(own->isNamed());
    EXPECT_TRUE(own->data()->valueEquals(*source.values()->get<PropertyReference>("own_brush")->value()->data()));
}

// The texts are compared whole, since they are what a user would see. Errors inside lists are
// wrapped once per level, from the inside out: the bad size in a preset is reported first by the
// list of preset items and then by the outer list of collections, whose item tag is item. The
// number error quotes the trimmed text, abc and not the blanks around it.
TEST_F(PropertyXmlTest, malformedInputsGiveExactErrors)
{
    struct Case
    {
        const char* children;
        const char* error;
    };
    const Case cases[] = {
        {"<values><count>4x2</count></values>", "Invalid integer '4x2'"},
        {"<values><count>0x10</count></values>", "Invalid integer '0x10'"},
        {"<values><mask>-1</mask></values>", "Invalid unsigned integer '-1'"},
        {"<values><bytes>1e3</bytes></values>", "Invalid unsigned integer '1e3'"},
        {"<values><ratio> abc </ratio></values>", "Invalid number 'abc'"},
        {"<numbers><int>7</int><int>x</int></numbers>", "Invalid integer 'x' in int list"},
        {"<values><image_format>PNG</image_format></values>", "Enumeration type 'image_format' does not have 'PNG' element"},
        {"<entries><entry><value>1</value></entry><entry><value>bad</value></entry></entries>",
         "Failed to read list 'entry' from XML!\n(Invalid integer 'bad')"},
        {"<entries><bogus/></entries>", "Failed to read list 'entry' from XML!\n(Unknown list element 'bogus')"},
        {"<preset_collections><brush_list><preset><data><size>big</size></data></preset></brush_list>"
         "</preset_collections>",
         "Failed to read list 'item' from XML!\n(Failed to read list 'preset' from XML!\n(Invalid integer 'big'))"},
        {"<values><shared_brush type=\"brush\" name=\"Soft\"/></values>", "preset collection of type 'brush' does not exist"},
        {"<preset_collections><brush_list/></preset_collections><values><shared_brush type=\"brush\" name=\"Soft\"/></values>",
         "property preset 'Soft' not found in 'brush'"},
        {"<blob>not compressed</blob>", "Binary data is corrupted: it does not decompress"},
        {"<blob>/////3icy0jNyckHAAYsAhU=</blob>", "Binary data is corrupted: it does not decompress"},  // 4 GB claimed
    };
    // A new document and factory for each case keep items read before a failure from reaching the
    // next one.
    for (const Case& c : cases) {
        TestDocument document;
        TestFactory documentFactory(&document);
        QString error;
        try {
            readText(&document, &documentFactory, "<orvanta_project>" + QByteArray(c.children) + "</orvanta_project>");
        } catch (const Error& e) {
            error = e.toString();
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.children;
    }
}

// Unknown elements are skipped with all their content, so the 9 inside extra never reaches count.
// When an element is repeated the first one counts and later ones are not even parsed, which is
// why the bad ratio raises no error. Blanks around numbers and booleans are ignored.
TEST_F(PropertyXmlTest, lenientReadingRules)
{
    ASSERT_EQ(readError("<values><enabled> true </enabled><count> 42 </count><extra><count>9</count></extra>"
                        "<ratio>2</ratio><ratio>bad</ratio><title><!-- note --><![CDATA[<a>]]>b</title></values>"
                        "<area/><numbers><x/><int>-3</int><int>7</int><y>1</y></numbers><values><count>1</count></values>"
                        "<tags><string>a</string><other/><string/></tags><outline><point x=\"1\" y=\"2\"/><q x=\"5\"/>"
                        "</outline><preset_collections/>"),
              QString());
    EXPECT_TRUE(target.values()->get<PropertyBool>("enabled")->value());
    // Stays 42 although a second values element with a count of 1 follows.
    EXPECT_EQ(target.values()->get<PropertyInt>("count")->value(), 42);
    // Missing attributes read as zero.
    EXPECT_EQ(target.get<PropertyRect>("area")->value(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(target.values()->get<PropertyDouble>("ratio")->value(), 2.0);
    EXPECT_EQ(target.get<PropertyIntList>("numbers")->value(), QList<int>({-3, 7}));
    // The unknown element is dropped, but the empty string element is a real, empty item.
    EXPECT_EQ(target.get<PropertyStringList>("tags")->value(), QStringList({"a", ""}));
    EXPECT_EQ(target.get<PropertyPolygon>("outline")->value().size(), 1);
    // The comment is left out, and the CDATA section and the plain text are joined.
    EXPECT_EQ(target.values()->get<PropertyString>("title")->value(), "<a>b");
    EXPECT_EQ(target.presetCollections()->count(), 0);
}

// Starts from true, so the false at the end must come from the read. Any other spelling gives
// false without an error.
TEST_F(PropertyXmlTest, boolNeedsTheExactWordTrue)
{
    target.values()->get<PropertyBool>("enabled")->setValueNoUndo(true);
    ASSERT_EQ(readError("<values><enabled>TRUE</enabled></values>"), QString());
    EXPECT_FALSE(target.values()->get<PropertyBool>("enabled")->value());
}

// The first part reads c, a, b and expects a, b, c. In the second part the first entry is complete
// before the second fails: it stays in the list, the failed one is not added, and nothing is
// recorded for undo.
TEST_F(PropertyXmlTest, sortedListComesOutSortedAndErrorsKeepEarlierItems)
{
    ASSERT_EQ(readError("<names><name>c</name><name>a</name><name>b</name></names>"), QString());
    auto* names = target.get<PropertyListT<TextItem>>("names");
    EXPECT_EQ(names->at(0)->value() + names->at(1)->value() + names->at(2)->value(), "abc");

    EXPECT_NE(readError("<entries><entry><value>1</value></entry><entry><value>x</value></entry></entries>"), QString());
    EXPECT_EQ(target.get<PropertyList>("entries")->count(), 1);
    EXPECT_EQ(target.undoStack()->count(), 0);
}

// The notice is sent when the entry has already joined the list. The exception must therefore not
// make the reader dispose of the entry, which now belongs to the list; a valid parent and a count
// of 1 show that it was left alone.
TEST_F(PropertyXmlTest, itemHeldByTheListStaysWithItWhenAnObserverThrows)
{
    QStringList log;
    RecordingObserver observer(&log, "o");
    observer.onChanged = [](Observable*) { throw Error("observer failed"); };
    auto* entries = target.get<PropertyList>("entries");
    entries->addObserver(&observer);
    EXPECT_EQ(readError("<entries><entry><value>1</value></entry></entries>"),
              "Failed to read list 'entry' from XML!\n(observer failed)");
    ASSERT_EQ(entries->count(), 1);
    EXPECT_EQ(entries->at(0)->parent(), entries);
}

// The two texts come from different elements, so equal addresses mean that the reader reuses one
// string buffer for equal values. constData() is used because it does not detach a shared string,
// as data() could.
TEST_F(PropertyXmlTest, equalStringsOfOneReadShareStorage)
{
    ASSERT_EQ(readError("<values><title>same</title></values><settings><label>same</label></settings>"), QString());
    EXPECT_EQ(target.values()->get<PropertyString>("title")->value().constData(),
              target.get<PropertyStruct>("settings")->get<PropertyString>("label")->value().constData());
}

// The element has a type but no name, so the reader asks the factory for a new preset and reads
// the children straight into its data. With presetsAllowed off the factory returns null, which
// must end in an error and not in a null preset.
TEST_F(PropertyXmlTest, unnamedReferenceNeedsAFactoryThatMakesPresets)
{
    factory.presetsAllowed = false;
    EXPECT_EQ(readError("<values><own_brush type=\"brush\"><size>5</size></own_brush></values>"),
              "No preset of type 'brush' can be created for an unnamed reference");
    factory.presetsAllowed = true;
    ASSERT_EQ(readError("<values><own_brush type=\"brush\"><size>5</size></own_brush></values>"), QString());
    EXPECT_EQ(target.values()->get<PropertyReference>("own_brush")->value()->data()->get<PropertyInt>("size")->value(), 5);
}

// An empty datafile attribute changes neither the bytes nor the name. Inline content, which is
// compressed and then written as Base64, replaces the bytes but keeps the old name.
TEST_F(PropertyXmlTest, byteArrayForms)
{
    auto* blob = target.get<PropertyByteArray>("blob");
    blob->setValueNoUndo("keep");
    blob->setDataFileName("old");
    ASSERT_EQ(readError("<blob datafile=\"\"/>"), QString());
    EXPECT_EQ(blob->value(), "keep");
    EXPECT_EQ(blob->dataFileName(), "old");

    ASSERT_EQ(readError("<blob>" + qCompress(QByteArray("inline")).toBase64() + "</blob>"), QString());
    EXPECT_EQ(blob->value(), "inline");
    EXPECT_EQ(blob->dataFileName(), "old");

    // Without a data-file name every write makes a new one.
    TestDocument document;
    TestSerializer serializer;
    writeText(&document, &serializer);
    writeText(&document, &serializer);
    // The hash is keyed by name, so a repeated name would have replaced the first blob and left
    // one entry.
    ASSERT_EQ(serializer.blobs.size(), 2);
    for (const QString& name : serializer.blobs.keys())
        EXPECT_EQ(name.size(), 36) << name.toStdString();
}

// Numbers are written with as few digits as still give back the same double: 1.0 becomes 1, while
// 0.1 + 0.2 needs 0.30000000000000004. Blank text is written like empty text, and file names are
// relative to the base directory, going up with .. where needed.
TEST_F(PropertyXmlTest, writtenForms)
{
    auto* ratio = target.values()->get<PropertyDouble>("ratio");
    auto* title = target.values()->get<PropertyString>("title");
    auto* texture = target.values()->get<PropertyFilename>("texture");
    struct Case
    {
        // Changes one property of the shared target; the whole document is then written and
        // searched for the expected element.
        std::function<void()> set;
        const char* expected;
    };
    const Case cases[] = {
        {[&] { ratio->setValueNoUndo(0.1234567); }, "<ratio>0.1234567</ratio>"},
        {[&] { ratio->setValueNoUndo(1.0); }, "<ratio>1</ratio>"},
        {[&] { ratio->setValueNoUndo(0.1 + 0.2); }, "<ratio>0.30000000000000004</ratio>"},
        {[&] { ratio->setValueNoUndo(1234567.0); }, "<ratio>1234567</ratio>"},
        {[&] { ratio->setValueNoUndo(0.000025); }, "<ratio>2.5e-05</ratio>"},
        {[&] { title->setValueNoUndo(""); }, "<title/>"},
        {[&] { title->setValueNoUndo("   "); }, "<title/>"},
        {[&] { texture->setValueNoUndo(GFileName(baseDirectory + "/sub/a.png")); }, "<texture>sub/a.png</texture>"},
        {[&] { texture->setValueNoUndo(GFileName("/virtual/other/a.png")); }, "<texture>../other/a.png</texture>"},
    };
    TestSerializer serializer;
    for (const Case& c : cases) {
        c.set();
        const QString text = QString::fromUtf8(writeText(&target, &serializer));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.expected;
    }
    title->setValueNoUndo("   ");
    const QByteArray text = writeText(&target, &serializer);
    TestDocument copy;
    TestFactory copyFactory(&copy);
    readText(&copy, &copyFactory, text);
    // The blanks are gone for good: the title comes back empty, not as three spaces.
    EXPECT_EQ(copy.values()->get<PropertyString>("title")->value(), "");
    ratio->setValueNoUndo(0.1 + 0.2);
    readText(&copy, &copyFactory, writeText(&target, &serializer));
    // Exact equality without a tolerance, since the written digits must restore the same bits.
    EXPECT_EQ(copy.values()->get<PropertyDouble>("ratio")->value(), 0.1 + 0.2);
}

// XML 1.0 has no way to hold the character U+0007, not even as a character reference, so the write
// has to throw instead of dropping it or producing a file that cannot be read.
TEST_F(PropertyXmlTest, textThatXmlCannotHoldFailsTheWrite)
{
    target.values()->get<PropertyString>("title")->setValueNoUndo(QStringLiteral("bell\u0007"));
    TestSerializer serializer;
    EXPECT_THROW(writeText(&target, &serializer), Error);
}

// A null root gives a document without a root element. The serializer may be null too, as there is
// nothing to save.
TEST_F(PropertyXmlTest, nullRootWritesAnEmptyDocument)
{
    PropertyXMLWriter writer(baseDirectory, nullptr);
    EXPECT_TRUE(writer.toDomDocument(nullptr, rootTag).documentElement().isNull());
}

} // namespace

namespace {

// Follows the cursor through r, x and y. nextChild() passes over the text and the comment and
// stops at elements; skipElement() leaves x together with the unvisited z and returns to r.
// readText() joins t and the CDATA u to tu. At the end nextChild() keeps answering false, and the
// cursor is back on r.
TEST(PropertyFileSourceXmlDom, cursorEntersOnlyElementsAndLeavesEachOnce)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray("<r b=\"2\" a=\"1\">text<x k=\"v\"><z/></x><!--c--><y>t<![CDATA[u]]></y></r>")));
    PropertyFileSourceXmlDom source(document.documentElement());
    EXPECT_EQ(source.tagName(), "r");
    EXPECT_EQ(source.attributes().size(), 2);
    EXPECT_EQ(source.attribute("a"), "1");
    // A missing attribute reads as an empty string, so hasAttribute() is the way to tell it from
    // an empty one.
    EXPECT_EQ(source.attribute("missing"), "");
    ASSERT_TRUE(source.nextChild());
    EXPECT_EQ(source.tagName(), "x");
    EXPECT_TRUE(source.hasAttribute("k"));
    source.skipElement();
    EXPECT_EQ(source.tagName(), "r");
    ASSERT_TRUE(source.nextChild());
    EXPECT_EQ(source.readText(), "tu");
    EXPECT_FALSE(source.nextChild());
    EXPECT_EQ(source.tagName(), "r");
    EXPECT_FALSE(source.nextChild());
}

} // namespace
