/*
 * Registers a file type by writing small files below the user's data and config folders.
 * registerFileType drives the sequence: MIME package, MIME database update, icons, then for the
 * Open verb the desktop file and the claim on the default application. The names of these files
 * come from the same progId through baseName, which is how the entries find each other. Writes go
 * through writeIfChanged, which compares the content first and turns a failed write into a warning
 * box.
 */
#include "GFileAssociationHandlerXdg.h"

#include <ApplicationEnvironment.h>
#include <Error.h>
#include <FileTools.h>
#include <GLogStream.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace {

// Reduces the progId to lower-case ASCII letters, digits and hyphens, so it fits both a file name
// and a MIME type. Other characters become one hyphen apiece: "Plan.Größe" gives "plan-gr--e".
// Changing this rule would orphan the files written under the earlier names.
QString baseName(const QString& progId)
{
    QString name = progId.toLower();
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            c = QLatin1Char('-');
    }
    return name;
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

const QString defaultsSection = QStringLiteral("[Default Applications]");

// The desktop files named for the MIME type in the [Default Applications] section; empty when
// the file or the entry is missing.
QString defaultIn(const QString& mimeappsText, const QString& mimeType)
{
    // The flag is set again at every section header, so an entry for the same type under another
    // section, such as added associations, is not taken for the default. The value comes back
    // whole, for example "one.desktop;two.desktop;", and callers cut out the first name.
    bool inSection = false;
    for (const QString& rawLine : mimeappsText.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == defaultsSection;
        else if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed() == mimeType)
            return line.section(QLatin1Char('='), 1).trimmed();
    }
    return QString();
}

// The text with the entry for the MIME type set to the desktop file, everything else kept.
QString withDefault(const QString& mimeappsText, const QString& mimeType, const QString& desktopFile)
{
    const QString entry = mimeType + QLatin1Char('=') + desktopFile + QLatin1Char(';');
    QStringList lines = mimeappsText.split(QLatin1Char('\n'));
    // A closing newline leaves an empty last element; dropping it keeps the final join from adding
    // a blank line on every rewrite. An empty text becomes an empty list, and the result is just
    // the header and the entry.
    if (lines.last().isEmpty())
        lines.removeLast();
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == defaultsSection) {
            header = i;
            break;
        }
    }
    if (header < 0) {
        lines << defaultsSection << entry;
    } else {
        // The search ends at the next section header, so an equal key in a later section stays
        // untouched. A found entry is replaced in place, including any further applications it
        // listed; otherwise the new one goes directly below the header.
        qsizetype i = header + 1;
        while (i < lines.size() && !lines[i].trimmed().startsWith(QLatin1Char('['))
               && lines[i].section(QLatin1Char('='), 0, 0).trimmed() != mimeType)
            ++i;
        if (i < lines.size() && !lines[i].trimmed().startsWith(QLatin1Char('[')))
            lines[i] = entry;
        else
            lines.insert(header + 1, entry);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

GFileAssociationHandlerXdg::GFileAssociationHandlerXdg(const QString& executablePath)
    : m_executablePath(executablePath)
{
}

QString GFileAssociationHandlerXdg::mimeTypeName(const QString& progId)
{
    return QStringLiteral("application/x-") + baseName(progId);
}

QString GFileAssociationHandlerXdg::desktopFileName(const QString& progId)
{
    return baseName(progId) + QStringLiteral(".desktop");
}

// Escapes in two layers, quoting first and the key file's string escape second; swapping them
// would leave the quoting backslashes single. The path /opt/a$b%c first becomes "/opt/a\$b%%c" and
// ends as "/opt/a\\$b%%c", quotes included.
QString GFileAssociationHandlerXdg::quotedExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A percent sign starts a field code in Exec, so a literal one is doubled.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The general string escape of the key file comes on top of the quoting.
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

void GFileAssociationHandlerXdg::warn(const QString& text)
{
    gWarningAs("GFileAssociationHandlerXdg") << text;
    // The text quotes paths of the user's data folder: shown as they are, never as markup.
    QMessageBox box(QMessageBox::Warning, tr("Error in setting Registry values"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// True means that the file now holds the content, whether or not it had to be written; changed
// tells the two apart. A file that is missing or cannot be read counts as different and is
// written.
bool GFileAssociationHandlerXdg::writeIfChanged(const QString& path, const QByteArray& content, bool* changed)
{
    *changed = false;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    try {
        FileTools::writeFileAtomic(path, content);
    } catch (const Error& error) {
        warn(tr("registration database update failed for key '%1'.").arg(path) + QLatin1Char('\n') + error.toString());
        return false;
    }
    *changed = true;
    return true;
}

void GFileAssociationHandlerXdg::registerFileType(const QString& progId, const QString& description,
                                                  const QString& extension, const QString& iconFile, int,
                                                  bool, int verbs)
{
    const QString mimeType = mimeTypeName(progId);
    // The icon theme has no slash in names: "application/x-orvanta-project" becomes
    // "application-x-orvanta-project". registerVerb builds the same name for its Icon line, so
    // both places must change together.
    const QString iconName = QString(mimeType).replace(QLatin1Char('/'), QLatin1Char('-'));
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // Declared ahead of the start element, the namespace is attached to mime-info, the root.
    writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), mimeType);
    writer.writeTextElement(QStringLiteral("comment"), description);
    writer.writeEmptyElement(QStringLiteral("icon"));
    writer.writeAttribute(QStringLiteral("name"), iconName);
    writer.writeEmptyElement(QStringLiteral("glob"));
    // The extension brings its own dot: ".abc" gives the pattern "*.abc".
    writer.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extension);
    writer.writeEndDocument();

    const QString mimeFolder = dataHome() + QStringLiteral("/mime");
    bool changed = false;
    if (!writeIfChanged(mimeFolder + QStringLiteral("/packages/") + baseName(progId) + QStringLiteral(".xml"), xml,
                        &changed))
        return;
    // The tool runs just after a real change, because the call blocks until it ends. A failure,
    // including a tool that is not installed, is logged and the registration goes on.
    if (changed && QProcess::execute(QStringLiteral("update-mime-database"), {mimeFolder}) != 0)
        gWarningAs("GFileAssociationHandlerXdg") << "update-mime-database failed for" << mimeFolder;
    writeIcons(iconFile, iconName);

    // Stored before registerVerb runs, which puts it into the desktop file's Comment line.
    m_description = description;
    if (!(verbs & Open))
        return;
    registerVerb(QStringLiteral("Open"), progId, QStringLiteral("--gui %f"), QString());
    // Claimed after the desktop file is written, since the entry refers to that file by name. The
    // result is not needed: another application keeping the default is a normal outcome.
    claimDefault(mimeType, desktopFileName(progId));
}

// Splits the icon file into one PNG per square image and stores each in the theme folder of its
// size: a 48 pixel image goes to hicolor/48x48/mimetypes. A relative name is looked up in the
// icons folder of the resources.
void GFileAssociationHandlerXdg::writeIcons(const QString& iconFile, const QString& iconName)
{
    const QString path = QDir::isRelativePath(iconFile)
        ? resourcesDirectory().absoluteFilePath(QStringLiteral("icons/") + iconFile)
        : iconFile;
    QImageReader reader(path);
    // A missing or unreadable icon is logged without a box, and the type is registered all the
    // same.
    if (!reader.canRead()) {
        gWarningAs("GFileAssociationHandlerXdg") << "no document icon in" << path;
        return;
    }
    do {
        const QImage image = reader.read();
        // The folder name uses the width for both sides, so other shapes are skipped. In this loop
        // continue still evaluates the condition below, which moves on to the next image.
        if (image.isNull() || image.width() != image.height())
            continue;
        const QString target = QStringLiteral("%1/icons/hicolor/%2x%2/mimetypes/%3.png")
                                   .arg(dataHome())
                                   .arg(image.width())
                                   .arg(iconName);
        // Encoded in memory so that writeIfChanged can compare it with the file on disk.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bool changed = false;
        // Stopping at the first failed write shows one warning box instead of one for every size.
        if (!writeIfChanged(target, png, &changed))
            return;
    } while (reader.jumpToNextImage());
}

void GFileAssociationHandlerXdg::registerVerb(const QString& verb, const QString& progId, const QString& arguments,
                                              const QString&)
{
    if (verb != QLatin1String("Open"))
        return;
    // A line break in the path would end the Exec line and turn the rest into another key, so a
    // path with control characters is reported and no desktop file is written.
    for (const QChar c : m_executablePath) {
        if (c.category() == QChar::Other_Control) {
            warn(tr("registration database update failed for key '%1'.").arg(desktopFileName(progId)));
            return;
        }
    }
    const QString mimeType = mimeTypeName(progId);
    // The texts are filled in by a single arg call, which replaces all places in one pass; chained
    // calls would also search the inserted path and description for place markers.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Comment=%2\n"
                                         "Exec=%3 %4\n"
                                         "Icon=%5\n"
                                         "MimeType=%6;\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(QCoreApplication::applicationName().isEmpty() ? progId
                                                                                 : QCoreApplication::applicationName(),
                                   m_description, quotedExecArgument(m_executablePath), arguments,
                                   QString(mimeType).replace(QLatin1Char('/'), QLatin1Char('-')), mimeType);
    bool changed = false;
    writeIfChanged(dataHome() + QStringLiteral("/applications/") + desktopFileName(progId), entry.toUtf8(), &changed);
}

// Makes the desktop file the default unless another application holds that place. False means that
// a foreign default was found or the write failed; true means that the user's list names this
// file.
bool GFileAssociationHandlerXdg::claimDefault(const QString& mimeType, const QString& desktopFile)
{
    // The user's file first, then the system's: any default that is not ours stays.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : folders) {
        QFile file(folder + QStringLiteral("/mimeapps.list"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString current = defaultIn(QString::fromUtf8(file.readAll()), mimeType);
        // Just the first name in the list counts as the default, so ours standing second behind
        // another one still leaves the entry alone.
        if (!current.isEmpty() && current.section(QLatin1Char(';'), 0, 0) != desktopFile)
            return false;
        // The first file with an entry decides, and files of lower priority are not read. Files
        // without an entry for the type are passed over.
        if (!current.isEmpty())
            break;
    }
    const QString userList = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mimeapps.list");
    QFile file(userList);
    // A missing list reads as empty text, from which withDefault builds a new file with the
    // section and the entry.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    file.close();
    // Checked again on the user's own list, because the entry found above may come from a system
    // file; in that case it is still written here.
    if (defaultIn(text, mimeType).section(QLatin1Char(';'), 0, 0) == desktopFile)
        return true;
    bool changed = false;
    return writeIfChanged(userList, withDefault(text, mimeType, desktopFile).toUtf8(), &changed);
}
