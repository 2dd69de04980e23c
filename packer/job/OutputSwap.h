#pragma once

#include "SwapJournal.h"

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
    // folder and the journal go. Throws Error when the journal's name holds something else.
    static void recover(const QString& outputFolder);

    // Creates the work folder and the journal. Throws Error.
    OutputSwap(const QString& outputFolder, StepHook hook);
    // Undoes an unfinished swap and removes the work folder; throws nothing.
    ~OutputSwap();
    OutputSwap(const OutputSwap&) = delete;
    OutputSwap& operator=(const OutputSwap&) = delete;

    // Where a new file is written before it is placed.
    QString stagedPath(const QString& file) const;
    // Moves the earlier run's files that are still regular files aside. newFiles are all files
    // this run may place.
    void begin(const QStringList& previousFiles, const QStringList& newFiles);
    // Moves staged files to their names, which must be free.
    void place(const QStringList& files);
    // Takes placed files back to the work folder: they are not part of the run after all.
    void withdraw(const QStringList& files);
    // Ends the swap: the earlier run's files and the work folder are deleted.
    void commit();

private:
    static void undo(const QString& outputFolder, const SwapJournal& journal);
    static void removeWorkFolder(const QString& outputFolder, const SwapJournal& journal);
    void writeJournal(const SwapJournal& journal);
    void step(const QString& name) const;
    QString outputPath(const QString& file) const;

    QString m_outputFolder;
    QString m_workFolder;
    StepHook m_hook;
    SwapJournal m_journal;
    bool m_open = true;
};
