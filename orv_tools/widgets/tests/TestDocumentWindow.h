#pragma once

#include "GMainWindow.h"

#include <QStringList>

class QSplitter;

// A document window whose document is only a name: loading fails for names that begin with
// "broken", saving for names that contain "readonly". It lays itself out as the
// application's window does: File, Window and Help menus, a named splitter.
class TestDocumentWindow : public GMainWindow
{
    Q_OBJECT
public:
    Q_INVOKABLE TestDocumentWindow();

    bool loadFile(const QString& fileName) override;
    bool saveFile(const QString& fileName) override;
    bool isModified() override { return modified; }
    QString documentNameHint() override { return hint; }

    QMenu* fileMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QSplitter* splitter = nullptr;
    bool modified = false;
    QString hint;
    QStringList loadedFiles;
    QStringList savedFiles;
    // Every name any window was asked to load, in order.
    static QStringList& loadLog();

    int extraValue = 0;
    int restoredExtraValue = -1;

protected:
    void saveSettings(GSettings& settings) override;
    void restoreSettings(GSettings& settings) override;
};

// A second document class: a registered type that TestDocumentWindow cannot open.
class OtherDocumentWindow : public TestDocumentWindow
{
    Q_OBJECT
public:
    Q_INVOKABLE OtherDocumentWindow() = default;
};

// Registers ".tdoc" (TestDocumentWindow, the default type) and ".odoc" (OtherDocumentWindow)
// with the process's registry once.
void registerTestDocumentTypes();
