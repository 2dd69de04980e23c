#pragma once

#include "BestTrial.h"
#include "PackOptions.h"
#include "PackableSpriteCache.h"
#include "SpritePlacement.h"
#include "TrialPlanner.h"
#include "TrialSnapshotStore.h"

#include <QCoreApplication>
#include <QList>
#include <QSize>

#include <optional>
#include <unordered_set>

class IAbortCheck;
class ILogListener;
class PolySprite;

namespace Polyvane {

class ISheetSizeConstraints;
class SheetSizePolicy;

// Places the sprites of one texture sheet whose size is not fixed in advance: many trials over
// sheet widths and sprite orders run in parallel, the best wins, and a second round at the widest
// sheet tries again when sprites were left over. Serves one pack at a time.
class SheetPacker
{
    Q_DECLARE_TR_FUNCTIONS(Polyvane::SheetPacker)

public:
    // The pointers are not owned and must outlive the packer. A non-zero noSharedCutoff lets every
    // trial run to its end.
    SheetPacker(const PackOptions& options, ISheetSizeConstraints* sizeConstraints, const IAbortCheck* abortCheck,
                ILogListener* logListener, int noSharedCutoff);

    // maxSize is the largest allowed sheet, border included. Throws Error for paddings above
    // 8192, for size conflicts and when memory runs out, AbortException on abort; the previous
    // result then stays.
    void pack(const QList<const PolySprite*>& sprites, QSize maxSize);
    // For a caller that takes only a packing of every sprite: when pack would place every sprite,
    // the very result pack gives; otherwise every sprite is unplaced and there is no placement.
    // Cheaper when the sprites do not all fit: trials end as soon as they cannot place them all.
    void packComplete(const QList<const PolySprite*>& sprites, QSize maxSize);
    // Whether pack would place every sprite; the last result stays. Cheaper still: the trials also
    // end once one of them has placed every sprite.
    bool fitsAll(const QList<const PolySprite*>& sprites, QSize maxSize);
    // The first candidate, in order, for which fitsAll holds; the last result stays. The answer is
    // that of asking fitsAll of each in turn, but on more than one thread later candidates are
    // asked while an earlier one leaves threads idle.
    std::optional<qsizetype> firstThatFits(const QList<QList<const PolySprite*>>& candidates, QSize maxSize);
    // Sets that later fit checks will likely add to the sprites asked next. Trials then also keep
    // their state where the first sprite of such a set would join, for those checks to continue
    // from. Changes the work only, never an answer.
    void expectJoining(const QList<QList<const PolySprite*>>& sets);

    // One placement per placed sprite, in input order.
    const QList<SpritePlacement>& placements() const { return m_resultPlacements; }
    const QList<const PolySprite*>& unplacedSprites() const { return m_resultUnplaced; }
    // Border included; invalid before the first pack.
    QSize sheetSize() const { return m_resultSheetSize; }

    // Sheet position of a placed sprite's rotated padded bounds.
    static QPoint placementPosition(const PackableSprite& sprite, const TrialPlacement& placement, int borderPadding);
    // Runs the second round when the first left sprites over; keeps the first winner on a tie.
    BestTrial secondRound(const PackProblem& problem, const BestTrial& best, const SheetSizePolicy& policy);

    const TrialRunner& runner() const { return m_planner.runner(); }
    const TrialSnapshotStore& snapshots() const { return m_snapshots; }

private:
    // The winner of both rounds; specs stays empty when there is nothing to try.
    BestTrial packSprites(const QList<const PolySprite*>& sprites, QSize maxSize, PackGoal goal, PackProblem& problem,
                          std::vector<TrialSpec>& specs);
    void validatePadding() const;
    // Per order, the first sprite not among those of the fit check asked before and where each
    // expected set would join; remembers the problem's sprites.
    std::vector<std::vector<std::size_t>> snapshotPoints(const PackProblem& problem);
    std::optional<qsizetype> firstThatPacksCompletely(const QList<QList<const PolySprite*>>& candidates,
                                                      QSize maxSize);
    BestTrial runTrials(const PackProblem& problem, const std::vector<TrialSpec>& specs, std::size_t indexBase,
                        const SheetSizePolicy& policy);
    // The TrialSpec of the order of the last trial that placed every sprite, of the width nearest
    // the given one.
    std::optional<std::size_t> likeLastComplete(const std::vector<TrialSpec>& specs, int width) const;
    void commit(const QList<const PolySprite*>& sprites, const PackProblem& problem, const SheetSizePolicy& policy,
                const BestTrial& best);

    PackOptions m_options;
    ISheetSizeConstraints* m_sizeConstraints;
    PackableSpriteCache m_spriteCache;
    // Fit checks of one caller mostly add a set or two to the same leading sprites: their trials
    // continue from states that trials of earlier checks reached, and keep theirs where they part
    // from the check before, where a later check that parts later can take up again.
    TrialSnapshotStore m_snapshots;
    QSize m_snapshotMaxSize;
    std::unordered_set<const PackableSprite*> m_lastAskedSprites;
    std::vector<PackableSpriteList> m_joining;
    TrialPlanner m_planner;
    QList<SpritePlacement> m_resultPlacements;
    QList<const PolySprite*> m_resultUnplaced;
    QSize m_resultSheetSize;
    // Packs of one caller tend to follow each other with similar sprites; the trial that placed them
    // all last time most often does so again, so its order starts first (in a fit check at the
    // widest width): a fit check then usually ends after one trial, and a full round starts with a
    // low cutoff.
    std::optional<TrialSpec> m_lastComplete;
    // Whether the last fit check was answered yes by the trial it started first. While that holds,
    // the next one runs that trial alone before any other.
    bool m_leadingAnsweredLast = false;
};

} // namespace Polyvane
