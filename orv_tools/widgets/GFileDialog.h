#pragma once

#include "GFileTypeList.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStringList>

#include <functional>

// The one way the application asks for files and folders. Every function returns local
// paths, empty when the user cancels. When a blocking shell overlay handler is installed,
// every dialog is Qt's widget-based one and a ProxyTheme stands in for the platform theme
// while it runs. GUI thread only.
class GFileDialog
{
    Q_DECLARE_TR_FUNCTIONS(GFileDialog)
public:
    GFileDialog() = delete;

    // "All known types (...)" first when allKnown and more than one extension; "All files
    // (*.*)" last when allFiles; joined with ";;".
    static QString buildFilter(const GFileTypeList& types, bool allFiles, bool allKnown);

    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir, QFileDialog::Options options = {});
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const GFileTypeList& types,
                                   bool allFiles = true, bool allKnown = true, QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                        QString* selectedFilter = nullptr, QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const GFileTypeList& types,
                                        bool allFiles = true, bool allKnown = true, QFileDialog::Options options = {});
    // The first extension, without its dot, is the default suffix.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, GFileTypeList types,
                                   bool allFiles = true, bool allKnown = true, QFileDialog::Options options = {});

    // The installed shell icon overlay handlers. Linux desktops have none, so the default
    // provider answers an empty list; tests replace it.
    static QStringList shellIconOverlayHandlers();
    static void setOverlayHandlerProvider(std::function<QStringList()> provider);
    static bool hasBlockingOverlayHandlers();

    // Told after the open-file and save-file dialogs whether a file was chosen.
    static void setAfterDialogHook(std::function<void(bool)> hook);
};
