#pragma once

#include "RunRecords.h"
#include "SwapJournal.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Replaces one run's files in an output folder by the next run's, all or nothing. The new
// files are written into a work folder that the run creates inside the output folder, then
// the earlier run's files are moved into that folder's "previous" part and the new ones into
// place. A journal beside them tells the next run how to undo a run that was killed, so that
// between runs the folder always holds one whole run. Paths are relative to the output folder.
class OutputSwap
{
public:
    // Called after every step that changes the output folder; tests stop or fail a run there.
    using StepHook = std::function<void(const QString& step)>;

    // Undoes what a killed run left in the folder: the earlier run's files come back, the work
    // folder and the journal go, and so do the work folders of runs killed before their journal
    // was written (those that carry their marker) and look-alikes that hold no file at all. Only
    // the journal's own work folder is used, and only when every entry in it is a folder or a
    // regular file, laid out as a run lays it out; a new file is taken back only while it is
    // still the file the journal names. Throws Error, before anything is moved, when the
    // journal's name holds anything but a journal of this account's runs or the work folder
    // holds something else; and, keeping the journal for the next try, when an earlier file
    // cannot be put back because a new file took its name. Call it only while holding the
    // folder's OutputFolderLock: a work folder of a run under way looks like a killed run's.
    static void recover(const QString& outputFolder, const RunRecords& records);

    // Creates and marks the work folder and writes the journal. Throws Error.
    OutputSwap(const QString& outputFolder, const RunRecords& records, StepHook hook);
    // Undoes an unfinished swap and removes the work folder; throws nothing.
    ~OutputSwap();
    OutputSwap(const OutputSwap&) = delete;
    OutputSwap& operator=(const OutputSwap&) = delete;

    // Where a new file is written before it is placed.
    QString stagedPath(const QString& file) const;
    // Moves the earlier run's files that are still regular files aside.
    void begin(const QList<RunManifest::Entry>& previousFiles);
    // Moves staged files to their names, which must be free. Throws Error when a staged file
    // cannot be read.
    void place(const QStringList& files);
    // What identified a placed file when it was placed.
    FileIdentity placedIdentity(const QString& file) const { return m_placedIdentities.value(file); }
    // Takes placed files back to the work folder: they are not part of the run after all.
    void withdraw(const QStringList& files);
    // Ends the swap: the earlier run's files and the work folder are deleted. Each earlier file
    // is checked again first, where it was moved aside and nothing reaches it by its name any
    // more; throws Error naming the first one that is no longer the file its identity describes
    // (the user changed it while the run was writing), and the undo puts it back. Left open: a
    // write through a descriptor opened before the move that lands between the check and the
    // deletion is lost with the earlier file.
    void commit();

private:
    static void undo(const QString& outputFolder, const SwapJournal& journal);
    static void removeWorkFolder(const QString& outputFolder, const SwapJournal& journal);
    static void removeOrphanWorkFolders(const QString& outputFolder, const RunRecords& records);
    void writeJournal(const SwapJournal& journal);
    void step(const QString& name) const;
    QString outputPath(const QString& file) const;

    QString m_outputFolder;
    QString m_workFolder;
    RunRecords m_records;
    StepHook m_hook;
    SwapJournal m_journal;
    // With what identified each when the run started.
    QList<RunManifest::Entry> m_movedAside;
    QHash<QString, FileIdentity> m_placedIdentities;
    bool m_open = true;
};
