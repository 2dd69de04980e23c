/*
 * Fills document type registries by hand and checks how they look up a type by file name, list the
 * types to open or save, and create windows. Lookup compares the end of the name and takes the
 * first registered match, so the order of the add() calls matters in these tests. Save lists and
 * window creation depend on the window class stored with the type. The last test asks windows
 * directly, without building a registry itself.
 */
#include "AppTestSupport.h"
#include "GDocumentType.h"
#include "GDocumentTypeRegistry.h"

#include <QLabel>

#include <memory>

namespace {

using DocumentTypes = AppTest;

// Invokable without arguments, but no main window.
class PlainWidget : public QLabel
{
    Q_OBJECT
public:
    // Q_INVOKABLE lists the constructor in the meta-object, so the null result expected for this
    // class does not come from a constructor that cannot be found.
    Q_INVOKABLE PlainWidget() = default;
};

// Registers a type with defaults that suit most tests: it can be opened and saved and belongs to
// TestDocumentWindow. The description also forms the type's name, so different descriptions give
// different names.
void add(GDocumentTypeRegistry& registry, const QString& extension, const QString& description,
         const QMetaObject* windowClass = &TestDocumentWindow::staticMetaObject, bool canOpen = true, bool canSave = true)
{
    registry.registerDocumentType("Test." + description, description, extension, QString(), canOpen, false, canSave,
                                  windowClass);
}

TEST_F(DocumentTypes, emptyRegistryFindsNothing)
{
    GDocumentTypeRegistry registry;
    // A failed lookup gives null, so callers have to check before they use the result.
    EXPECT_EQ(registry.defaultDocumentType(), nullptr);
    EXPECT_EQ(registry.documentTypeForFile("scene.ovx"), nullptr);
    EXPECT_EQ(registry.documentTypeForFile(""), nullptr);
    EXPECT_TRUE(registry.openFileTypes().extensions().isEmpty());
}

TEST_F(DocumentTypes, fileNamesMatchTheEndIgnoringCase)
{
    GDocumentTypeRegistry registry;
    add(registry, ".ovx", "Project");
    struct Case { const char* name; bool found; };
    const Case cases[] = {
        {"C:/Work/Models/SCENE.OVX", true},
        {"scene.ovx", true},
        {"/home/a b/scene.Ovx", true},
        {".ovx", true},
        {"scene.ovx.bak", false},
        {"sceneovx", false},
        {"", false},
    };
    // The dot is part of the extension: "sceneovx" fails for lack of it, while a file named just
    // ".ovx" matches.
    for (const Case& c : cases)
        EXPECT_EQ(registry.documentTypeForFile(c.name) != nullptr, c.found) << c.name;
    EXPECT_EQ(registry.defaultDocumentType()->extension(), ".ovx");
}

TEST_F(DocumentTypes, anEmptyExtensionMatchesEveryNameAndHidesLaterTypes)
{
    GDocumentTypeRegistry registry;
    add(registry, "", "Anything");
    add(registry, ".ovx", "Project");
    // Every string ends with the empty string, so the first type takes even "scene.ovx" and the
    // empty name, and ".ovx" is never reached.
    for (const char* name : {"scene.ovx", "x", ""})
        EXPECT_EQ(registry.documentTypeForFile(name)->description(), "Anything") << name;
}

TEST_F(DocumentTypes, theFirstOfTwoEqualExtensionsWinsWhileTheListShowsTheLaterDescription)
{
    GDocumentTypeRegistry registry;
    add(registry, ".ovx", "First");
    add(registry, ".png", "Image", &TestDocumentWindow::staticMetaObject, false);
    add(registry, ".ovx", "Second");
    EXPECT_EQ(registry.documentTypeForFile("a.ovx")->description(), "First");
    const GFileTypeList open = registry.openFileTypes();
    // ".png" is left out because it was registered with canOpen false. The repeated ".ovx" is kept
    // twice, but a description is looked up by extension and both entries share the later text.
    EXPECT_EQ(open.extensions(), QStringList({".ovx", ".ovx"}));
    EXPECT_EQ(open.description(".ovx"), "Second");
}

TEST_F(DocumentTypes, saveTypesBelongToTheWindowsOwnClassOnly)
{
    GDocumentTypeRegistry registry;
    add(registry, ".tdoc", "Test");
    add(registry, ".ro", "Read only", &TestDocumentWindow::staticMetaObject, true, false);
    add(registry, ".odoc", "Other", &OtherDocumentWindow::staticMetaObject);
    auto window = std::make_unique<TestDocumentWindow>();
    auto derived = std::make_unique<OtherDocumentWindow>();
    // ".ro" belongs to the right class but cannot be saved, and ".odoc" belongs to the other
    // class.
    EXPECT_EQ(registry.saveFileTypes(window.get()).extensions(), QStringList({".tdoc"}));
    EXPECT_EQ(registry.saveFileTypes(derived.get()).extensions(), QStringList({".odoc"}));

    GDocumentTypeRegistry baseOnly;
    add(baseOnly, ".tdoc", "Test");
    // A type registered for TestDocumentWindow is not offered to an OtherDocumentWindow, even when
    // nothing else is registered.
    EXPECT_TRUE(baseOnly.saveFileTypes(derived.get()).extensions().isEmpty());
}

TEST_F(DocumentTypes, createMainWindowMakesAHiddenWindowOrNothing)
{
    GDocumentTypeRegistry registry;
    add(registry, ".tdoc", "Test");
    add(registry, ".label", "Label", &PlainWidget::staticMetaObject);
    add(registry, ".window", "Window", &GMainWindow::staticMetaObject);

    // The caller owns the created window, hence the unique_ptr.
    std::unique_ptr<GMainWindow> window(registry.documentTypeForFile("a.tdoc")->createMainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->metaObject()->className(), "TestDocumentWindow");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_EQ(registry.documentTypeForFile("a.tdoc")->mainWindowClassName(), "TestDocumentWindow");

    // Both classes are refused with null: PlainWidget is no GMainWindow, and GMainWindow itself is
    // not accepted as a document window either.
    EXPECT_EQ(registry.documentTypeForFile("a.label")->createMainWindow(), nullptr);
    EXPECT_EQ(registry.documentTypeForFile("a.window")->createMainWindow(), nullptr);
    // Just the window held above is counted; the two refused attempts left none behind.
    EXPECT_EQ(app()->mainWindowCount(), 1);
}

TEST_F(DocumentTypes, aWindowOpensOnlyFilesOfItsOwnClass)
{
    auto window = std::make_unique<TestDocumentWindow>();
    auto other = std::make_unique<OtherDocumentWindow>();
    EXPECT_TRUE(window->canOpenFile("/x/A.TDOC"));
    EXPECT_FALSE(window->canOpenFile("/x/a.odoc"));
    EXPECT_FALSE(window->canOpenFile("/x/a.txt"));
    EXPECT_TRUE(other->canOpenFile("a.odoc"));
    EXPECT_FALSE(other->canOpenFile("a.tdoc"));
}

} // namespace

#include "DocumentTypeRegistryTest.moc"
