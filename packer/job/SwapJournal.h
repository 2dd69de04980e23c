#pragma once

#include "RunManifest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a run is doing to its output folder, kept there under a fixed name while the run lasts,
// so that the next run can undo a run that was killed. It is one of the run's records
// (RunRecords); its text begins with a heading line by which a journal tells itself from the
// other records. Names are stored escaped, as in the manifest.
struct SwapJournal
{
    enum class State { Staging, Swapping, Done };

    // The run's work folder in the output folder: new files wait in its "new", the earlier
    // run's files in its "previous" sub-folder, each laid out as the output folder.
    QString workFolderName;
    State state = State::Staging;
    // Relative to the output folder.
    QStringList previousFiles;
    // The files the run moves into place, each with what identified it before the move: an
    // undo takes back only a file that is still that one.
    QList<RunManifest::Entry> newFiles;

    QByteArray text() const;
    // Nothing when the text is no journal. A work folder name of another form or a listed file
    // that RunManifest would not list makes the whole text no journal.
    static std::optional<SwapJournal> parse(const QByteArray& text);

    static const QString fileName;
};
