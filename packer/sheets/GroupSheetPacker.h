#pragma once

#include "GroupPackResult.h"
#include "GroupSprites.h"

#include <BasicSheetSizeConstraints.h>
#include <DummyLogListener.h>
#include <IAbortCheck.h>
#include <PackOptions.h>
#include <SheetPacker.h>

#include <QList>
#include <QSize>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Chooses which material texture sets share one sheet: the required leading sets, then every
// further set, in order, that still fits by area and by an actual packing. Never copied: the
// sheet packer keeps pointers into it.
class GroupSheetPacker
{
public:
    class NeverAbort : public IAbortCheck
    {
    public:
        int isAborted() const override { return 0; }
    };

    // A null abort check never aborts. The progress function receives the number of sprites of
    // the sets held on the sheet so far; it may be empty. threadCount limits the trials run at
    // once (below 1: one per core).
    GroupSheetPacker(int shapePadding, bool powerOfTwo, IAbortCheck* abortCheck, std::function<void(int)> progress,
                     int threadCount = 0);
    virtual ~GroupSheetPacker();
    GroupSheetPacker(const GroupSheetPacker&) = delete;
    GroupSheetPacker& operator=(const GroupSheetPacker&) = delete;

    // Empty when the first requiredCount groups cannot share a sheet of maxSize. The sprites
    // must stay alive and unchanged as long as this packer: results are kept by sprite address.
    std::optional<GroupPackResult> pack(const QList<GroupSprites>& groups, int requiredCount, QSize maxSize);

    // 0 stays 0, other values below 2 become 1, else the largest power of two not above v.
    static int floorPowerOfTwo(int v);
    // A quarter of the installed memory, at most 2 GiB.
    static qint64 trialMemoryBudget(int physicalMemoryMB);
    static Polyvane::PackOptions makePackOptions(int shapePadding, int threadCount = 0);
    // Outlines minus holes, by absolute area, halved once at the end; never below 0.
    static qint64 groupArea(const GroupSprites& group);

protected:
    struct SheetPacking
    {
        QList<SpritePlacement> placements;
        QSize sheetSize;
    };

    // The first candidate, in order, whose packing places every one of its sprites; what comes
    // after it need not be asked. Replaceable, like packSprites, so that the choice of sets can be
    // followed without packing.
    virtual std::optional<qsizetype> firstThatFits(const QList<QList<const PolySprite*>>& candidates, QSize maxSize);
    // One packing of exactly these sprites; empty unless every sprite was placed.
    virtual std::optional<SheetPacking> packSprites(const QList<const PolySprite*>& sprites, QSize maxSize);
    // The sets later checks may add to the seed, in the order they would be asked.
    virtual void expectJoining(const QList<QList<const PolySprite*>>& sets);

private:
    struct Attempt
    {
        std::optional<bool> fits;
        std::optional<SheetPacking> packing;
        int call = 0;
    };

    // Only the last set that fits needs its placements: every other set is only asked whether it
    // fits, which is cheaper, and the placements come from a packing of the chosen sets.
    bool groupsFit(const QList<GroupSprites>& groups, const QList<int>& groupIndices, QSize maxSize);
    // The first candidate list of groups, in order, that fits; answers are kept per attempt.
    std::optional<qsizetype> firstFitting(const QList<GroupSprites>& groups, const QList<QList<int>>& candidates,
                                          QSize maxSize);
    std::optional<GroupPackResult> tryPackGroups(const QList<GroupSprites>& groups, const QList<int>& groupIndices,
                                                 QSize maxSize);
    Attempt& attemptOf(const QList<const PolySprite*>& sprites, QSize maxSize);
    void forgetOlderAttempts();
    bool cannotPlaceAll(const QList<const PolySprite*>& sprites, QSize maxSize) const;
    void reportProgress(const QList<GroupSprites>& groups, const QList<int>& groupIndices) const;

    int m_shapePadding;
    bool m_powerOfTwo;
    std::function<void(int)> m_progressCallback;
    // Candidate sets asked at once at most: one per thread the trials may use.
    int m_checksAtOnce;
    NeverAbort m_neverAbort;
    DummyLogListener m_logListener;
    Polyvane::BasicSheetSizeConstraints m_sizeConstraints;
    Polyvane::SheetPacker m_sheetPacker;
    // Attempts of this and the previous call, by sprite list and maximum size: packing is
    // deterministic. Repeats come within a call or from the call right before.
    std::map<std::pair<std::vector<const PolySprite*>, std::pair<int, int>>, Attempt> m_attempts;
    int m_call = 0;
};
