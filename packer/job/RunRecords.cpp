/*
 * Reads and writes the sealed records of a run and recognises its work folders. read() sorts what
 * it finds into three outcomes: nothing there, a record that opens under the account's key, or an
 * exception. The work folder marker goes through the same read() and write(), and is believed only
 * if its text also names the folder it lies in.
 */
#include "RunRecords.h"

#include "OutputFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QString RunRecords::workFolderPrefix = QStringLiteral(".orvanta-work-");
const QString RunRecords::markerName = QStringLiteral("marker");

namespace {

// Far above any real record; a larger file is not ours.
constexpr qint64 maximumSize = 64 * 1024 * 1024;

// Naming the folder ties the marker to it: a marker copied from one work folder into another opens
// under the key but does not match.
QByteArray markerText(const QString& workFolder)
{
    return "# Orvanta work folder: made by a run, removed by the next one when no longer needed\nwork "
           + QDir(workFolder).dirName().toUtf8() + '\n';
}

} // namespace

RunRecords::RunRecords(const AccountKey& key)
    : m_key(key)
{
}

std::optional<RunRecords::Record> RunRecords::read(const QString& path) const
{
    // O_NOFOLLOW makes a symbolic link fail with ELOOP instead of leading to its target, and
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        // A link, or a file this account may not read: no run of this account wrote it.
        if (error == ELOOP || error == EACCES || error == EPERM)
            throw notWrittenByRun(path);
        throw Error(QStringLiteral("Failed to read a record of an earlier run: %1").arg(qt_error_string(error)), path);
    }
    QFile file;
    struct stat status;
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read even if the entry is swapped meanwhile. QFile owns the descriptor only once its open
    // has succeeded; until then it is closed by hand.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maximumSize
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw notWrittenByRun(path);
    }
    // Asks for one byte more than the measured size, so that a file that has grown since is not
    // silently cut to its old length.
    const QByteArray sealed = file.read(qint64(status.st_size) + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Failed to read a record of an earlier run: %1").arg(file.errorString()), path);
    const std::optional<QByteArray> text = m_key.opened(sealed);
    if (!text)
        throw notWrittenByRun(path);
    // The identity covers the sealed bytes, as they lie on disk, not the opened text.
    return Record{*text, FileIdentity::ofContent(sealed)};
}

void RunRecords::write(const QString& path, const QByteArray& text) const
{
    OutputFolderFiles::writeNewFile(path, m_key.sealed(text));
}

void RunRecords::markWorkFolder(const QString& workFolder) const
{
    write(QDir(workFolder).filePath(markerName), markerText(workFolder));
}

bool RunRecords::isMarkedWorkFolder(const QString& workFolder) const
{
    // A missing, foreign or unreadable marker all give the same answer, so a doubtful folder
    // counts as not ours and the caller gets no exception.
    try {
        const std::optional<Record> marker = read(QDir(workFolder).filePath(markerName));
        return marker && marker->text == markerText(workFolder);
    } catch (const Error&) {
        return false;
    }
}

bool RunRecords::isWorkFolderName(const QString& name)
{
    // The prefix is escaped because its leading dot would otherwise match any character.
    static const QRegularExpression form(QLatin1Char('^') + QRegularExpression::escape(workFolderPrefix)
                                         + QStringLiteral("[A-Za-z0-9]{6}$"));
    return form.match(name).hasMatch();
}

// Returns the error for the caller to throw. RunManifest uses it too, for a record that opens
// under the key but lacks the manifest heading.
Error RunRecords::notWrittenByRun(const QString& path)
{
    return Error(QStringLiteral("The file was not written by a run of this account: another account, another "
                                "computer or an earlier version wrote it, or it was changed by hand. Move it away, or "
                                "remove it if you did not put it there; or choose another output folder."),
                 path);
}
