#pragma once

#include <GFileAssociationHandler.h>

#include <QCoreApplication>
#include <QString>

// Registers a document type with freedesktop.org desktops for the current user: a MIME type
// (description and glob) in $XDG_DATA_HOME/mime/packages, hicolor icons made from the type's
// .ico, a hidden .desktop file whose Exec opens the document with "--gui %f", and the default
// application in mimeapps.list unless another application already is the default. New and
// Print have no place here. A file is rewritten only when its content changes, so a second
// start touches nothing. Failures show a warning box and stop the registration.
class GFileAssociationHandlerXdg : public GFileAssociationHandler
{
    Q_DECLARE_TR_FUNCTIONS(GFileAssociationHandlerXdg)

public:
    explicit GFileAssociationHandlerXdg(const QString& executablePath);

    void registerFileType(const QString& progId, const QString& description, const QString& extension,
                          const QString& iconFile, int iconIndex, bool useDde, int verbs) override;
    void registerVerb(const QString& verb, const QString& progId, const QString& arguments,
                      const QString& ddeCommand) override;

    // "Orvanta.Project" -> "application/x-orvanta-project".
    static QString mimeTypeName(const QString& progId);
    // "Orvanta.Project" -> "orvanta-project.desktop".
    static QString desktopFileName(const QString& progId);
    // One Exec argument quoted by the Desktop Entry rules, as it stands in the file.
    static QString quotedExecArgument(const QString& argument);

private:
    // False (after the warning box) when the file could not be written.
    bool writeIfChanged(const QString& path, const QByteArray& content, bool* changed);
    void writeIcons(const QString& iconFile, const QString& iconName);
    bool claimDefault(const QString& mimeType, const QString& desktopFile);
    void warn(const QString& text);

    QString m_executablePath;
    QString m_description;
};
