#pragma once

#include <QMainWindow>
#include <QString>

class GAction;
class GSettings;
class QMenu;

// The frame of every document window: one window, one document. It owns the document's file
// name, the Save, Save As and Close actions, the question that guards unsaved changes, and
// the window's stored layout (geometry, tool bars and docks, named splitters) per document in
// the settings group "windowSettings". A derived class supplies the document through
// loadFile, saveFile and isModified and reports its own load and save failures.
//
// The window deletes itself when closed. It is registered with the running GApplication
// from the end of this constructor until its destructor, so the application sees it before
// the derived constructor has run.
class GMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit GMainWindow(QWidget* parent = nullptr);
    ~GMainWindow() override;

    QString fileName() const { return m_fileName; }
    // A window without file name and changes may take over the next opened file.
    bool hasDocument();
    // Whether the document type registered for the path names this window's own class.
    bool canOpenFile(const QString& path) const;

    // Framed: inside a frame that the application style sheet gives a top border.
    void setCentralContent(QWidget* content, bool framed);
    // Made and added to the menu bar on the first call.
    QMenu* editMenu();
    // A separator, then the application's actions by menu role: About heads the Help menu,
    // Exit ends the File menu after a further separator, the others stand above that one.
    void addApplicationActions(QMenu* fileMenu, QMenu* helpMenu);
    // Each side limited to the screen's available area less 20 pixels.
    void resizeCentered(int width, int height);

    // The stored name takes effect in the title one event-loop turn later. Names of a
    // registered document type also enter the recent files.
    virtual void setFileName(const QString& fileName);
    // What help links name as the current document; none by default.
    virtual QString documentNameHint();
    // An empty key stands for the file name with everything but ASCII letters and digits
    // removed; untitled windows share the values stored directly under "windowSettings".
    // Saving stores nothing while the window is hidden.
    virtual void saveWindowSettings(const QString& key);
    virtual void restoreWindowSettings(const QString& key);
    virtual bool loadFile(const QString& fileName) = 0;
    virtual bool saveFile(const QString& fileName) = 0;
    virtual bool isModified() = 0;

    GAction* saveAction() const { return m_saveAction; }
    GAction* saveAsAction() const { return m_saveAsAction; }
    GAction* closeAction() const { return m_closeAction; }

    static QString settingsKeyFor(const QString& fileName);

public slots:
    virtual void save();
    // Asks for a name until a save succeeds or the user cancels. The window takes the chosen
    // name only once it is saved there: a failed save leaves its name as it was.
    virtual void saveAs();
    // False when the user keeps the window; the question is asked at most once per close.
    virtual bool closeWindow();
    void createRecentFileMenu(QMenu* fileMenu);
    void showRaiseActivateWindow();
    void editMenuAboutToShow();

protected:
    // Extra values of the derived window inside its settings group.
    virtual void saveSettings(GSettings& settings) = 0;
    virtual void restoreSettings(GSettings& settings) = 0;
    // The end of an accepted close.
    virtual void closed();

    // True unless the document has changes the user wants to keep and they are not saved.
    bool maybeSave();
    void closeEvent(QCloseEvent* event) override;

    GAction* m_saveAction = nullptr;
    GAction* m_saveAsAction = nullptr;
    GAction* m_closeAction = nullptr;

private:
    void createFileActions();

    QMenu* m_editMenu = nullptr;
    QString m_fileName;
    bool m_closeConfirmed = false;
};
