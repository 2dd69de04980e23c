#include <RunManifest.h>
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
    if (const std::optional<QStringList> files = RunManifest::parse(text)) {
        for (const QString& file : *files) {
            if (!staysInTheFolder(file))
                std::abort();
        }
    }
    if (const std::optional<SwapJournal> journal = SwapJournal::parse(text)) {
        if (!journal->workFolderName.startsWith(SwapJournal::workFolderPrefix) || journal->workFolderName.contains('/'))
            std::abort();
        for (const QString& file : journal->previousFiles + journal->newFiles) {
            if (!staysInTheFolder(file) && file != RunManifest::fileName)
                std::abort();
        }
    }
    return 0;
}
