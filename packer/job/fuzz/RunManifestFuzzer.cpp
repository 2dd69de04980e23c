#include <RunManifest.h>
#include <RunRecords.h>
#include <SwapJournal.h>

#include <QByteArray>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

// A file the run may replace, remove or move back: a plain name in the output folder or in its
// textures folder, never one of the run's working names.
bool staysInTheFolder(const QString& path)
{
    static const QRegularExpression allowed(QStringLiteral("^(textures/)?(?!\\.orvanta-)(?!\\.\\.?$)[^/\\\\\\x{0}]+$"));
    return allowed.match(path).hasMatch();
}

} // namespace

// Every path a manifest or a journal yields must stay inside the output folder: a run deletes
// and moves the files they list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QList<RunManifest::Entry>> entries = RunManifest::parse(text)) {
        for (const RunManifest::Entry& entry : *entries) {
            if (!staysInTheFolder(entry.file))
                std::abort();
            // What is read is written back as it was: no name splits into several entries.
            const std::optional<QList<RunManifest::Entry>> again = RunManifest::parse(RunManifest::text({entry}));
            if (!again || again->size() != 1 || again->first().file != entry.file
                || again->first().identity != entry.identity)
                std::abort();
        }
    }
    if (const std::optional<SwapJournal> journal = SwapJournal::parse(text)) {
        if (!journal->workFolderName.startsWith(RunRecords::workFolderPrefix) || journal->workFolderName.contains('/'))
            std::abort();
        QStringList files = journal->previousFiles;
        for (const RunManifest::Entry& entry : journal->newFiles)
            files.append(entry.file);
        for (const QString& file : std::as_const(files)) {
            if (!staysInTheFolder(file) && file != RunManifest::fileName)
                std::abort();
        }
        const std::optional<SwapJournal> again = SwapJournal::parse(journal->text());
        if (!again || again->previousFiles != journal->previousFiles
            || again->newFiles.size() != journal->newFiles.size())
            std::abort();
    }
    return 0;
}
