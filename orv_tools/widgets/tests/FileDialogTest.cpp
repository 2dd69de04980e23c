/*
 * Checks the file dialog helpers: the filter text, the proposed suffix, the hook after a dialog,
 * the search for blocking overlay handlers and the platform theme that is swapped while a dialog
 * runs. Tests that open a dialog queue their answer with answerNextModal first, because the dialog
 * call returns only after the dialog has closed. What the answer sees inside the dialog goes out
 * through shared pointers and is compared after that call.
 */
#include "GFileDialog.h"
#include "ProxyTheme.h"
#include "WidgetTestSupport.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QtGui/private/qguiapplication_p.h>

#include <memory>

namespace {

using FileDialogs = WidgetTest;

// Adds the pairs in the given order, which decides the order of the filters and which suffix a
// save dialog proposes.
GFileTypeList types(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    GFileTypeList list;
    for (const auto& [extension, description] : entries)
        list.add(extension, description);
    return list;
}

TEST_F(FileDialogs, filterIsReadBackByQFileDialog)
{
    struct Case { GFileTypeList types; bool allFiles, allKnown; QStringList filters; };
    // The entry for all known types needs both its flag and more than one type: two image types
    // get it in front, a single type does not even with the flag set. Without types only the entry
    // for all files is left.
    const Case cases[] = {
        {types({{".png", "PNG image"}, {".jpg", "JPEG image"}}), true, true,
         {"All known types (*.png *.jpg)", "PNG image (*.png)", "JPEG image (*.jpg)", "All files (*.*)"}},
        {types({{".png", "PNG image"}}), true, true, {"PNG image (*.png)", "All files (*.*)"}},
        {types({{".png", "PNG image"}, {".jpg", "JPEG image"}}), false, false, {"PNG image (*.png)", "JPEG image (*.jpg)"}},
        {types({{".png", ""}}), false, true, {"(*.png)"}},   // Qt trims the leading blank
        {types({}), true, true, {"All files (*.*)"}},
    };
    for (const Case& c : cases) {
        const QString filter = GFileDialog::buildFilter(c.types, c.allFiles, c.allKnown);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(filter);
        EXPECT_EQ(dialog.nameFilters(), c.filters) << filter.toStdString();
    }
    EXPECT_EQ(GFileDialog::buildFilter(types({{".png", "PNG image"}, {".jpg", "JPEG image"}}), true, true),
              "All known types (*.png *.jpg);;PNG image (*.png);;JPEG image (*.jpg);;All files (*.*)");
    // The unparsed text still has the blank between the empty description and the pattern, which
    // reading back through the dialog cannot show.
    EXPECT_EQ(GFileDialog::buildFilter(types({{".png", ""}}), false, true), " (*.png)");
}

TEST_F(FileDialogs, laterAddReplacesTheDescriptionAndKeepsBothEntries)
{
    GFileTypeList list = types({{".png", "old"}, {".png", "new"}});
    // Extensions are kept as a plain list with duplicates, while each extension has one
    // description, the one added last. An unknown extension yields an empty text.
    EXPECT_EQ(list.extensions(), (QStringList{".png", ".png"}));
    EXPECT_EQ(list.description(".png"), "new");
    EXPECT_EQ(list.description(".gif"), "");
    list.clear();
    EXPECT_TRUE(list.extensions().isEmpty());
}

TEST_F(FileDialogs, saveDialogProposesTheFirstSuffixAndTellsTheHook)
{
    QTemporaryDir dir;
    QList<bool> hookCalls;
    GFileDialog::setAfterDialogHook([&](bool chosen) { hookCalls.append(chosen); });
    auto suffix = std::make_shared<QString>();
    answerNextModal([suffix](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        *suffix = dialog->defaultSuffix();
        // The name has no suffix, so out.xml in the result proves that the default suffix was
        // applied. It comes from the first of the two types, without its dot.
        dialog->selectFile("out");
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
        // QFileDialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    const QString chosen = GFileDialog::getSaveFileName(nullptr, "Save", dir.path(), types({{".xml", "XML"}, {".json", "JSON"}}),
                                                        true, true, QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(*suffix, "xml");
    EXPECT_EQ(chosen, dir.filePath("out.xml"));

    answerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_TRUE(GFileDialog::getOpenFileName(nullptr, "Open", dir.path(), types({{".xml", "XML"}}), true, true,
                                             QFileDialog::DontUseNativeDialog)
                    .isEmpty());
    EXPECT_EQ(hookCalls, (QList<bool>{true, false}));

    hookCalls.clear();
    answerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    GFileDialog::getExistingDirectory(nullptr, "Folder", dir.path(), QFileDialog::DontUseNativeDialog);
    // Unlike the cancelled open dialog above, a cancelled folder dialog does not reach the hook.
    EXPECT_TRUE(hookCalls.isEmpty());
}

TEST_F(FileDialogs, overlayHandlerNamesAreTrimmedAndSearched)
{
    struct Case { QStringList names; bool blocking; };
    // Blanks around a name do not matter and neither does extra text behind it, as in
    // DBARFileBackupedX, but upper and lower case do.
    const Case cases[] = {
        {{}, false},
        {{"OneDrive1", "Dropbox"}, false},
        {{"   DBRShellOverlay"}, true},
        {{"DBARFileBackupedX"}, true},
        {{"dbrshelloverlay"}, false},
    };
    for (const Case& c : cases) {
        GFileDialog::setOverlayHandlerProvider([&] { return c.names; });
        EXPECT_EQ(GFileDialog::hasBlockingOverlayHandlers(), c.blocking) << c.names.join(',').toStdString();
    }
}

TEST_F(FileDialogs, proxyThemeStandsInOnlyWhileTheDialogRuns)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    GFileDialog::setOverlayHandlerProvider([] { return QStringList{" DBRShellOverlay2 "}; });
    // Qt keeps the active theme in this static pointer. The value is remembered to check that
    // exactly the same theme is back afterwards.
    QPlatformTheme* const original = QGuiApplicationPrivate::platform_theme;
    // Accepting and rejecting are separate ways out of the dialog, and both have to restore the
    // theme.
    for (bool accept : {true, false}) {
        auto sawProxy = std::make_shared<bool>(false);
        auto widgetDialog = std::make_shared<bool>(false);
        answerNextModal([=](QWidget* modal) {
            *sawProxy = dynamic_cast<ProxyTheme*>(QGuiApplicationPrivate::platform_theme) != nullptr;
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            *widgetDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (accept) {
                dialog->selectFile(folder);
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        // No option is passed here, so the DontUseNativeDialog seen by the answer was set by the
        // helper because of the blocking handler.
        const QString chosen = GFileDialog::getExistingDirectory(nullptr, "Folder", folder);
        EXPECT_TRUE(*sawProxy);
        EXPECT_TRUE(*widgetDialog);
        EXPECT_EQ(QGuiApplicationPrivate::platform_theme, original);
        EXPECT_EQ(chosen.isEmpty(), !accept);
    }
}

TEST_F(FileDialogs, proxyWithoutAPreviousThemeAnswersAsTheBase)
{
    // Plays the part of the theme pointer with no theme installed. The proxy enters itself on
    // construction and puts the previous value back on destruction, which is why it lives in an
    // inner block.
    QPlatformTheme* slot = nullptr;
    {
        ProxyTheme proxy(&slot);
        EXPECT_EQ(slot, &proxy);
        // There is no theme to pass the question on to, so the answer has to come from the base
        // class and not through a null pointer.
        EXPECT_FALSE(proxy.usePlatformNativeDialog(QPlatformTheme::FileDialog));
        EXPECT_EQ(proxy.createPlatformDialogHelper(QPlatformTheme::FileDialog), nullptr);
    }
    EXPECT_EQ(slot, nullptr);
}

// Answers each standard pixmap with a colour of its own, so the chosen kind can be read back.
class ColourTheme : public QPlatformTheme
{
public:
    QPixmap standardPixmap(StandardPixmap kind, const QSizeF& size) const override
    {
        QPixmap pixmap(size.toSize());
        // The kind becomes the red channel, so this works only for values up to 255.
        pixmap.fill(QColor(int(kind), 0, 0));
        return pixmap;
    }
};

TEST_F(FileDialogs, proxyFileIconsComeFromTheStandardPixmaps)
{
    QTemporaryDir dir;
    QFile(dir.filePath("file.txt")).open(QIODevice::WriteOnly);
    // The target does not exist, which leaves a link that QFileInfo reports as not existing.
    QFile::link(dir.filePath("nowhere"), dir.filePath("dangling"));
    ColourTheme previous;
    QPlatformTheme* slot = &previous;
    ProxyTheme proxy(&slot);
    struct Case { QString path; QPlatformTheme::StandardPixmap kind; };
    // The root is also a folder, and the dangling link also counts as missing, so these cases fix
    // the precedence: root before folder, link before missing file. A path that does not exist
    // gets the plain file icon.
    const Case cases[] = {
        {QDir::rootPath(), QPlatformTheme::DriveHDIcon},
        {dir.filePath("file.txt"), QPlatformTheme::FileIcon},
        {dir.path(), QPlatformTheme::DirIcon},
        {dir.filePath("dangling"), QPlatformTheme::FileLinkIcon},
        {dir.filePath("missing"), QPlatformTheme::FileIcon},
    };
    for (const Case& c : cases) {
        const QIcon icon = proxy.fileIcon(QFileInfo(c.path));
        // The theme above paints in whatever size it is asked for, so 40 by 40 is the size the
        // proxy requested.
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(40, 40)}) << c.path.toStdString();
        EXPECT_EQ(icon.pixmap(QSize(40, 40)).toImage().pixelColor(1, 1).red(), int(c.kind)) << c.path.toStdString();
    }
}

} // namespace
