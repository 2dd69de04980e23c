/*
 * Checks where the directory and file name edits open their dialogs, what they remember, and how a
 * chosen, typed or cleared path reaches a bound property. A test first arms an answer with
 * answerFileDialog() and then calls triggerDialog(), which runs the dialog; the answer records the
 * dialog's state and accepts or cancels it. Bound properties live in FileModel, and the last
 * visited folder lives in the settings under a key made from the property name. Paths are compared
 * as strings, so they are all built from one absolute root.
 */
#include "GDirectoryEdit.h"
#include "GFileNameEdit.h"
#include "GSettingsBase.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The setters store and emit without comparing, so each write is visible to the tests even when
// the path is unchanged.
class FileModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(GFileName file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(GFileName folder READ folder WRITE setFolder NOTIFY folderChanged)
public:
    GFileName file() const { return m_file; }
    void setFile(const GFileName& f)
    {
        ++fileWrites;
        m_file = f;
        emit fileChanged(f);
    }
    GFileName folder() const { return m_folder; }
    void setFolder(const GFileName& f)
    {
        m_folder = f;
        emit folderChanged(f);
    }
    // Counts calls of setFile() and not changes, which lets a test tell a skipped write from one
    // that repeats the old value. Tests reset it after their own setup writes.
    int fileWrites = 0;

signals:
    void fileChanged(const GFileName& file);
    void folderChanged(const GFileName& folder);

private:
    GFileName m_file;
    GFileName m_folder;
};

// What the dialog showed when it opened.
struct Shown
{
    QString directory;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
};

// Answers the next file dialog: selects `choose` and accepts, or cancels when it is empty.
std::shared_ptr<Shown> answerFileDialog(const QString& choose)
{
    // The answer runs only after this function has returned, so the record is shared between the
    // lambda and the caller, and the path is captured by copy.
    auto shown = std::make_shared<Shown>();
    answerNextModal([shown, choose](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // The state is read before selectFile(), since selecting an absolute path can move the
        // dialog to another directory.
        shown->directory = dialog->directory().absolutePath();
        shown->mode = dialog->acceptMode();
        shown->filters = dialog->nameFilters();
        if (choose.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(choose);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own handling still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    return shown;
}

class PathEdits : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        root = QDir(temp.path()).absolutePath();
        // Both bundles are plain directories, and their endings differ only in case.
        QDir(root).mkpath("sub/Bundle.app");
        QDir(root).mkpath("sub/Other.APP");
    }
    QString at(const QString& relative) const { return root + "/" + relative; }

    // The fixture is built anew for each test, so each one starts with a fresh directory that is
    // deleted afterwards.
    QTemporaryDir temp;
    QString root;
};

TEST_F(PathEdits, directoryChooserStartsAtThePlaceholderOrItsParent)
{
    struct Case
    {
        QString placeholder;
        QString start;
    };
    // An empty start leaves the folder to QFileDialog (its last visited one), so the last
    // case only checks that nothing below the missing folder was taken.
    const Case cases[] = {
        {at("sub"), at("sub")},
        {at("sub/missing"), at("sub")},
        {at("missing/missing"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeholder.toStdString());
        GDirectoryEdit edit(nullptr);
        edit.setPlaceholderText(c.placeholder);
        auto shown = answerFileDialog("");
        edit.triggerDialog();
        if (c.start.isEmpty())
            EXPECT_FALSE(shown->directory.startsWith(at("missing")));
        else
            EXPECT_EQ(shown->directory, c.start);
    }
}

TEST_F(PathEdits, directoryChosenIsRememberedPerPropertyName)
{
    FileModel model;
    GDirectoryEdit edit(nullptr);
    edit.bindProperty(&model, "folder", false);
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    answerFileDialog(at("sub"));
    edit.triggerDialog();
    // The key is "last_" followed by the name of the bound property.
    EXPECT_EQ(GSettingsBase().value("last_folder").toString(), at("sub"));
    EXPECT_EQ(model.folder().path(), at("sub"));
    EXPECT_FALSE(spy.isEmpty());

    GDirectoryEdit second(nullptr);
    // Bound write-only, so this edit does not show the folder the model already holds. The start
    // folder can then only come from the remembered setting, which both edits share.
    second.bindProperty(&model, "folder", true);
    auto shown = answerFileDialog("");
    second.triggerDialog();
    EXPECT_EQ(shown->directory, at("sub"));
}

TEST_F(PathEdits, fileDialogStartsWhereTheRulesSay)
{
    struct Case
    {
        const char* name;
        QString text;
        int mode;
        QString suggested;
        QString remembered;
        QString start;
        QFileDialog::AcceptMode acceptMode;
    };
    // Only mode 1 saves; 0 and the unknown 7 both open. A path to a new file starts in its folder
    // if that exists. Bundle.app, in save mode, is treated like a file and starts in its parent,
    // while Other.APP is entered as a directory. In save mode the folder of the suggested name
    // wins over the remembered one. The default directory comes last, as in the two final cases.
    const Case cases[] = {
        {"bundle", at("sub/Bundle.app"), 1, "", "", at("sub"), QFileDialog::AcceptSave},
        {"upper-case bundle", at("sub/Other.APP"), 0, "", "", at("sub/Other.APP"), QFileDialog::AcceptOpen},
        {"other mode", at("sub/Other.APP"), 7, "", "", at("sub/Other.APP"), QFileDialog::AcceptOpen},
        {"suggestion beats memory", "", 1, at("sub/out.png"), root, at("sub"), QFileDialog::AcceptSave},
        {"memory in open mode", "", 0, at("sub/out.png"), at("sub"), at("sub"), QFileDialog::AcceptOpen},
        {"new file in existing folder", at("sub/new.png"), 0, "", "", at("sub"), QFileDialog::AcceptOpen},
        {"file in missing folder", at("missing/new.png"), 0, "", "", at("sub/Bundle.app"), QFileDialog::AcceptOpen},
        {"nothing", "", 0, "", "", at("sub/Bundle.app"), QFileDialog::AcceptOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings outlive the edit, so without this a folder remembered by an earlier case would
        // decide the start of the next one.
        GSettingsBase().remove("last_file");
        if (!c.remembered.isEmpty())
            GSettingsBase().setValue("last_file", c.remembered);
        FileModel model;
        GFileNameEdit edit(nullptr);
        // The binding supplies the name behind the "last_file" key. It is write-only, so the
        // model's empty file plays no part and setPath() alone decides the text.
        edit.bindProperty(&model, "file", true);
        edit.setDialogMode(c.mode);
        edit.setSuggestedSaveName(c.suggested);
        edit.setDefaultDirectory(at("sub/Bundle.app"));
        edit.setPath(c.text);
        auto shown = answerFileDialog("");
        edit.triggerDialog();
        EXPECT_EQ(shown->directory, c.start);
        EXPECT_EQ(shown->mode, c.acceptMode);
    }
}

TEST_F(PathEdits, chosenFileIsWrittenRememberedAndAnnounced)
{
    FileModel model;
    GFileNameEdit edit(nullptr);
    edit.bindProperty(&model, "file", false);
    edit.setDialogMode(0);
    // The file has to exist so that it can be picked in an open dialog.
    QFile file(at("sub/a.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QSignalSpy selected(&edit, &GFileNameEdit::fileSelected);
    answerFileDialog(at("sub/a.png"));
    edit.triggerDialog();
    EXPECT_EQ(model.file().path(), at("sub/a.png"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<GFileName>().path(), at("sub/a.png"));
    // What is remembered is the folder of the chosen file, not the file itself.
    EXPECT_EQ(GSettingsBase().value("last_file").toString(), at("sub"));

    // A cancelled dialog must leave the property untouched and announce nothing, so both counts
    // stay as they are.
    model.fileWrites = 0;
    answerFileDialog("");
    edit.triggerDialog();
    EXPECT_EQ(model.fileWrites, 0);
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(PathEdits, filtersReachTheDialog)
{
    // Each case brings its own setup call, which is applied to a fresh edit.
    struct Case
    {
        std::function<void(GFileNameEdit&)> set;
        QStringList filters;
    };
    // A pattern without a star gets one in front, so "png" becomes "*png". The false argument
    // leaves out the entry for all files. A list of extensions replaces the earlier filter, hence
    // no Targa entry, and puts a combined entry before the single ones.
    const Case cases[] = {
        {[](GFileNameEdit& e) { e.setFileFilter("*.png", "Images"); }, {"Images (*.png)", "All files (*.*)"}},
        {[](GFileNameEdit& e) { e.setFileFilter("png", "Images", false); }, {"Images (*png)"}},
        {[](GFileNameEdit& e) {
             e.setFileFilter("*.tga", "Targa");
             e.setFileExtensions({"png", "jpg"}, "Pictures");
         },
         {"All known types (*.png *.jpg)", "Pictures (*.png)", "Pictures (*.jpg)", "All files (*.*)"}},
    };
    for (const Case& c : cases) {
        GFileNameEdit edit(nullptr);
        edit.setDialogMode(0);
        c.set(edit);
        auto shown = answerFileDialog("");
        edit.triggerDialog();
        EXPECT_EQ(shown->filters, c.filters);
    }
}

TEST_F(PathEdits, extensionsCompareCaseSensitively)
{
    GFileNameEdit edit(nullptr);
    edit.setFileExtensions({"fbx"}, "Models");
    EXPECT_TRUE(edit.hasAcceptedExtension("car.fbx"));
    EXPECT_FALSE(edit.hasAcceptedExtension("car.FBX"));
}

TEST_F(PathEdits, cleanPressedWritesAnEmptyFileName)
{
    FileModel model;
    model.setFile(GFileName("/textures/a.png"));
    GFileNameEdit edit(nullptr);
    edit.bindProperty(&model, "file", false);
    EXPECT_EQ(edit.path(), "/textures/a.png");
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    // Clearing goes the same way as an edit: the bound property receives an empty name and the
    // signal carries one too.
    edit.cleanPressed();
    EXPECT_EQ(model.file().path(), "");
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).value<GFileName>().path(), "");
}

// A check can come from a plain class that is no QObject. An empty list means that the text is
// accepted.
class PngOnly
{
public:
    GValidationStateList check(QObject*, QString text)
    {
        return text.endsWith(".png") ? GValidationStateList() : errorList("Only PNG files");
    }
};

TEST_F(PathEdits, aValidatorErrorBlocksTheWriteAndTheFixEmitsOnce)
{
    // Declared before the edit, which is given its address, so it outlives the edit.
    PngOnly checks;
    FileModel model;
    model.setFile(GFileName("a.png"));
    GFileNameEdit edit(nullptr);
    edit.addValidator(&checks, &PngOnly::check);
    edit.bindProperty(&model, "file", false);
    auto* line = edit.findChild<QLineEdit*>();
    model.fileWrites = 0;
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    // The two key presses leave "a.pn" and then "a.p". Both fail the check, so the property keeps
    // "a.png" and no signal is sent.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(model.file().path(), "a.png");
    EXPECT_TRUE(spy.isEmpty());
    // After 'n' the text is "a.pn" and still fails; 'g' completes "a.png" and gives the single
    // signal.
    QTest::keyClick(line, 'n');
    QTest::keyClick(line, 'g');
    EXPECT_EQ(model.file().path(), "a.png");
    EXPECT_EQ(spy.size(), 1);
    QTest::keyClick(line, Qt::Key_Home);
    QTest::keyClick(line, 'b');
    EXPECT_EQ(model.file().path(), "ba.png");
    // Only "ba.png" was written. Getting back to "a.png" matched what the property already held,
    // so it was announced but not written again.
    EXPECT_EQ(model.fileWrites, 1);
    EXPECT_EQ(spy.size(), 2);
}

} // namespace

#include "PathEditTest.moc"
