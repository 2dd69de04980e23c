#include <AccountKey.h>
#include <RunManifest.h>
#include <RunRecords.h>
#include <SwapJournal.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// A key of the fuzzer's own, never the account's.
const AccountKey& fuzzerKey()
{
    static QTemporaryDir data;
    static const AccountKey key = []() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        return AccountKey::ofThisAccount();
    }();
    return key;
}

} // namespace

// Every path a manifest or a journal yields must stay inside the output folder: a run deletes
// and moves the files they list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    // Whatever a record holds, even lines that look like a MAC, opens again as it was sealed.
    const AccountKey& key = fuzzerKey();
    if (key.opened(key.sealed(text)) != text)
        std::abort();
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
