/*
 * Tests the shape packer on small made-up scenes whose shapes are rectangles of known size. A test
 * builds material texture sets through the fixture's scene, passes them to a packer that records
 * its progress, and compares sheets, reports and placed flags with values worked out by hand. Two
 * shared helpers check any result: one looks at the geometry of each sheet, the other at how sets
 * are spread over sheets. Packing marks sets as placed, so a set that has been through a
 * successful run counts as done in the next one.
 */
#include "PlacementCheck.h"
#include "SheetChecks.h"
#include "SheetScene.h"

#include <AbortException.h>
#include <Error.h>
#include <IAbortCheck.h>
#include <ShapePacker.h>

#include <gtest/gtest.h>

#include <QSet>

using namespace SheetTesting;

namespace {

using SetList = QList<QSharedPointer<MaterialTextureSet>>;

// Compared as a whole, so an expected list of reports fixes the percentages, the texts, their
// order and their number.
struct Report
{
    int percent;
    QString text;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this function by argument lookup and uses it to show a report readably when a
// comparison fails.
void PrintTo(const Report& report, std::ostream* os)
{
    *os << report.percent << " " << report.text.toStdString();
}

// A shape packer whose progress is recorded.
struct RecordingPacker
{
    RecordingPacker(int maxTextureSize, int meshDistance, const QString& sizeConstraints = QString(), int mode = 1,
                    IAbortCheck* abortCheck = nullptr)
        : packer(maxTextureSize, meshDistance, sizeConstraints, abortCheck, mode)
    {
        // The lambda captures this, so the recorder has to stay where it was built. Connected
        // without a context object, it runs directly inside the emitting call, and the reports are
        // there as soon as pack() returns.
        QObject::connect(&packer, &ShapePacker::progress,
                         [this](int percent, const QString& text) { reports.append({percent, text}); });
    }

    ShapePacker packer;
    QList<Report> reports;
};

// n squares of side (in UV) on a row-major grid of cells.
QList<QPolygonF> squares(int count, double side, double cell)
{
    QList<QPolygonF> polygons;
    // The quotient is cut to a whole number: a cell of 0.25 gives 4 squares a row, a cell of 1.0 /
    // 3 gives 3. A cell above 1 would give 0 and a division by zero below. Rows are not limited,
    // so the caller picks a count that stays within the UV square: 25 squares at 0.2 fill rows 0
    // to 4.
    const int perRow = int(1.0 / cell);
    // With 3 per row, the seventh square (i = 6) lands in column 0 of row 2, at UV (0, 2/3). A
    // side smaller than the cell leaves a gap, which keeps neighbours from touching.
    for (int i = 0; i < count; ++i)
        polygons.append(uvRect((i % perRow) * cell, (i / perRow) * cell, side, side));
    return polygons;
}

// Adds up the shapes of all groups, the unit in which the progress texts count.
int shapeCount(const MaterialTextureSet& set)
{
    int count = 0;
    for (const auto& group : set.groups())
        count += int(group->shapes().size());
    return count;
}

// Every shape inside its sheet and apart from the others by the mesh distance, checked from the
// sheet's records alone; every shape paints only pixels its sprite reserved.
void expectSoundSheets(const QList<PackedSheet>& sheets, int meshDistance)
{
    for (int s = 0; s < sheets.size(); ++s) {
        // Adds the sheet number to any failure below, since the checks themselves don't say which
        // sheet they looked at.
        SCOPED_TRACE(testing::Message() << "sheet " << s);
        const RebuiltSheet rebuilt = rebuildSheet(sheets[s]);
        const Polyvane::testing::CoverageReport coverage =
            Polyvane::testing::checkPlacements(rebuilt.placements, rebuilt.size, meshDistance, meshDistance);
        EXPECT_EQ(coverage.overlaps, 0);
        EXPECT_EQ(coverage.outside, 0);
        EXPECT_EQ(coverage.tooClose, 0);
        for (const auto& group : sheets[s].groups()) {
            for (int index = 0; index < group->shapes().size(); ++index) {
                const FrameReport frame = checkFrame(sheets[s], group, index);
                // A shape that painted nothing would pass the two zero checks below without
                // proving anything.
                EXPECT_GT(frame.painted, 0);
                EXPECT_EQ(frame.paintedUnreserved, 0) << "shape " << index;
                EXPECT_EQ(frame.reservedOutsideUvRect, 0) << "shape " << index;
            }
        }
    }
}

// Every packable set of the input is placed and lies whole on exactly one sheet.
void expectEverySetWholeOnOneSheet(const PackerInput& input, const QList<PackedSheet>& sheets)
{
    for (const SetList& entry : input) {
        for (const auto& set : entry) {
            // An unpackable set stays unplaced and a set without shapes is placed without needing
            // a sheet, so neither can be expected on one.
            if (!set->isPackable() || shapeCount(*set) == 0)
                continue;
            EXPECT_TRUE(set->isPlaced());
            int sheetsWithSet = 0;
            for (const PackedSheet& sheet : sheets) {
                int groupsOnSheet = 0;
                for (const auto& group : set->groups()) {
                    if (sheet.groups().contains(group)) {
                        ++groupsOnSheet;
                        // Being listed on the sheet is not enough: the group needs one placement
                        // for each of its shapes.
                        EXPECT_EQ(sheet.placementsOf(group).size(), group->shapes().size());
                    }
                }
                // Either none or all of the set's groups are here; one of two would mean the set
                // was split between sheets.
                EXPECT_TRUE(groupsOnSheet == 0 || groupsOnSheet == set->groups().size());
                sheetsWithSet += groupsOnSheet > 0 ? 1 : 0;
            }
            EXPECT_EQ(sheetsWithSet, 1) << set->meshNames().join(",").toStdString();
        }
    }
}

// GoogleTest builds a new fixture for each test, so a scene and the placed flags of its sets are
// not shared between tests.
class ShapePackerTest : public testing::Test
{
protected:
    // The name serves as both image and mesh name. A square measures side times textureSize
    // pixels, so 0.2 on a 64-pixel image is 12.8 pixels.
    QSharedPointer<MaterialTextureSet> squareSet(const QString& name, int count, double side, double cell,
                                                 int textureSize = 64)
    {
        return scene.set(name + ".png", QSize(textureSize, textureSize), squares(count, side, cell), name);
    }

    SheetScene scene;
};

TEST_F(ShapePackerTest, NothingToPackGivesNoSheetAndNoProgress)
{
    // The rectangle runs from 0.5 to 1.1 in U and so leaves the UV square, which makes the set
    // unpackable.
    const auto outside = scene.set("out.png", QSize(64, 64), {uvRect(0.5, 0.5, 0.6, 0.2)});
    ASSERT_FALSE(outside->isPackable());
    // An empty input and one holding only an unpackable set have to behave alike: no sheets and
    // not a single report.
    for (const PackerInput& input : {PackerInput{}, PackerInput{{outside}}}) {
        RecordingPacker recording(64, 1);
        EXPECT_TRUE(recording.packer.pack(input).isEmpty());
        EXPECT_TRUE(recording.reports.isEmpty());
    }
    EXPECT_FALSE(outside->isPlaced());
}

TEST_F(ShapePackerTest, SetsPlacedBeforeTheRunReportFullProgressOnce)
{
    const auto a = squareSet("a", 2, 0.2, 0.25);
    const auto b = squareSet("b", 3, 0.2, 0.25);
    // With both sets marked beforehand no shape is open, yet the 2 + 3 shapes still count in the
    // total, hence one report of 5/5.
    a->setPlaced(true);
    b->setPlaced(true);
    RecordingPacker recording(64, 1);
    EXPECT_TRUE(recording.packer.pack({{a, b}}).isEmpty());
    EXPECT_EQ(recording.reports, (QList<Report>{{100, "Packing shape 5/5..."}}));
}

TEST_F(ShapePackerTest, SetsThatFitShareOneSheet)
{
    const PackerInput input{{squareSet("a", 3, 0.2, 0.25), squareSet("b", 2, 0.3, 0.5), squareSet("c", 1, 0.4, 0.5)}};
    RecordingPacker recording(64, 1);
    const QList<PackedSheet> sheets = recording.packer.pack(input);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].groups().size(), 3);
    // All three sets use only the diffuse slot, so the sheet needs one texture although their
    // images differ.
    EXPECT_EQ(sheets[0].textures().size(), 1);
    EXPECT_EQ(sheets[0].textures()[0].textureType(), "diffuse");
    EXPECT_EQ(recording.reports.last(), (Report{100, "Packing shape 6/6..."}));
    expectEverySetWholeOnOneSheet(input, sheets);
    expectSoundSheets(sheets, 1);
}

TEST_F(ShapePackerTest, FurtherSheetsUntilNoSetIsOpenWithProgressByShapes)
{
    // Seven 16-pixel squares fill much of a 64 x 64 sheet; the two 45 x 29 bars need another.
    const auto seven = squareSet("seven", 7, 0.25, 1.0 / 3);
    const auto bars = scene.set("bars.png", QSize(64, 64), {uvRect(0, 0, 0.7, 0.45), uvRect(0, 0.5, 0.7, 0.45)}, "bars");
    ASSERT_EQ(shapeCount(*seven), 7);
    ASSERT_EQ(shapeCount(*bars), 2);
    const PackerInput input{{seven, bars}};
    RecordingPacker recording(64, 1);
    const QList<PackedSheet> sheets = recording.packer.pack(input);
    ASSERT_EQ(sheets.size(), 2);
    // The total covers both sets from the start, and the percentage is cut, not rounded: 7 * 100 /
    // 9 = 77.7 gives 77.
    EXPECT_EQ(recording.reports, (QList<Report>{{77, "Packing shape 7/9..."}, {100, "Packing shape 9/9..."}}));
    expectEverySetWholeOnOneSheet(input, sheets);
    expectSoundSheets(sheets, 1);
}

TEST_F(ShapePackerTest, ALeadSetLargerThanTheSheetNamesItsMeshes)
{
    // 0.9 of 128 pixels is about 115, too wide for a 64-pixel sheet. The second group would fit by
    // itself with about 26 pixels, but a set is never split, so both meshes are named.
    auto g1 = scene.group(textures({{"diffuse", "big.png", 128, 128}}), {uvRect(0, 0, 0.9, 0.9)}, "zulu");
    auto g2 = scene.group(textures({{"diffuse", "big.png", 128, 128}}), {uvRect(0, 0, 0.2, 0.2)}, "alpha");
    const auto big = QSharedPointer<MaterialTextureSet>::create(QList{g1, g2});
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        RecordingPacker recording(64, 1, QString(), mode);
        try {
            recording.packer.pack({{big}});
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            // The names come out sorted, alpha before zulu, although the groups were added the
            // other way round.
            EXPECT_EQ(error.message(), "The following meshes can't be packed on one texture.\n"
                                       "Try to increase maximum texture size.\n\n  - alpha\n  - zulu");
            EXPECT_EQ(error.line(), -1);
        }
        // The failed run must leave the set open; otherwise the second mode would find nothing to
        // pack and throw no error.
        EXPECT_FALSE(big->isPlaced());
    }
}

TEST_F(ShapePackerTest, OnlyTheExactTextPotSelectsPowerOfTwoSheets)
{
    // Filled in the order of the texts below, so index 0 belongs to "POT" and the rest to the
    // texts that must not select powers of two.
    QList<QSize> sizes;
    for (const QString& constraints : QStringList{"POT", "pot", " POT", ""}) {
        const auto set = scene.set(constraints + "r.png", QSize(100, 100), {uvRect(0, 0, 0.3, 0.2)});
        // A mesh distance of 0 adds no gap, so the sheet can be exactly as large as the shape.
        RecordingPacker recording(128, 0, constraints);
        const QList<PackedSheet> sheets = recording.packer.pack({{set}});
        ASSERT_EQ(sheets.size(), 1);
        sizes.append(sheets[0].textures()[0].targetSize());
    }
    // 30 x 20 pixels, maybe turned: 32 x 32 as powers of two, else exactly the shape.
    EXPECT_EQ(sizes[0], QSize(32, 32));
    // Comparing the area accepts both 30 x 20 and 20 x 30.
    for (int i = 1; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i].width() * sizes[i].height(), 600) << i;
}

TEST_F(ShapePackerTest, ASetWithoutShapesIsPlacedWithoutASheet)
{
    const auto empty = scene.set("empty.png", QSize(64, 64), {});
    ASSERT_EQ(shapeCount(*empty), 0);
    // Having no shapes does not make a set unpackable, so the packer has to deal with it and must
    // not leave it open.
    ASSERT_TRUE(empty->isPackable());
    RecordingPacker alone(64, 1);
    EXPECT_TRUE(alone.packer.pack({{empty}}).isEmpty());
    EXPECT_TRUE(empty->isPlaced());

    // The first empty set is already placed by now, so a new one is needed to test the mix with a
    // filled set.
    const auto emptyToo = scene.set("empty2.png", QSize(64, 64), {});
    const auto filled = squareSet("filled", 2, 0.2, 0.25);
    RecordingPacker together(64, 1);
    const QList<PackedSheet> sheets = together.packer.pack({{emptyToo, filled}});
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].groups(), filled->groups());
    EXPECT_TRUE(emptyToo->isPlaced());
}

TEST_F(ShapePackerTest, CompatibleEntriesNeedAStrictSubsetOfSlotsAtOneScale)
{
    const auto full = QSharedPointer<MaterialTextureSet>::create(QList{scene.group(
        textures({{"diffuse", "f.png", 64, 64}, {"normal", "fn.png", 64, 64}}), {uvRect(0, 0, 0.2, 0.2)})});
    const auto normalOnly = scene.set("n.png", QSize(32, 32), {uvRect(0, 0, 0.2, 0.2)}, "mesh", "normal");
    const auto other = scene.set("s.png", QSize(64, 64), {uvRect(0, 0, 0.2, 0.2)}, "mesh", "specular");
    const auto placedNormal = scene.set("pn.png", QSize(64, 64), {uvRect(0, 0, 0.2, 0.2)}, "mesh", "normal");
    placedNormal->setPlaced(true);
    const auto noSlots = QSharedPointer<MaterialTextureSet>::create(QList{scene.group(TextureSet{}, {})});
    ASSERT_TRUE(noSlots->textureSlots().isEmpty());

    // Each set is an entry of its own, so the result shows which one was chosen. Against diffuse
    // plus normal, the full set is equal and not smaller, specular is no part of it, one normal
    // set is already placed and the last has no slots. That leaves the open normal set.
    const PackerInput input{{full}, {normalOnly}, {other}, {placedNormal}, {noSlots}};
    EXPECT_EQ(compatibleEntries(input, {full}), (PackerInput{{normalOnly}}));
    // The set without slots would be a strict subset of normal by plain set logic, so the empty
    // result shows that such sets are left out.
    EXPECT_TRUE(compatibleEntries(input, {normalOnly}).isEmpty());
    EXPECT_TRUE(compatibleEntries(input, {noSlots}).isEmpty());
}

// The sheet's own set has groups whose images differ in size; the candidate of a compatible
// entry is packed at twice its own size. Every placed shape's UV rectangle is the frame its
// sprite was packed in, and painting it stays on the pixels reserved for it.
TEST_F(ShapePackerTest, CandidatesShareTheSheetInOnePackingFrameWithoutEnlargingIt)
{
    // Builds the same scene under new names. Packing marks sets as placed, so the second run needs
    // sets of its own.
    const auto makeInput = [this](const QString& prefix) {
        auto large = scene.group(
            textures({{"diffuse", prefix + "a.png", 256, 256}, {"normal", prefix + "n.png", 128, 128}}),
            {uvRect(0, 0, 0.5, 0.5)}, prefix + "large");
        auto small = scene.group(textures({{"normal", prefix + "n.png", 128, 128}}), {uvRect(0.6, 0, 0.2, 0.6)},
                                 prefix + "small");
        const auto own = QSharedPointer<MaterialTextureSet>::create(QList{large, small});
        const auto candidate = scene.set(prefix + "c.png", QSize(256, 256), {uvRect(0, 0, 0.04, 0.04)},
                                         prefix + "candidate", "normal");
        return PackerInput{{own}, {candidate}};
    };

    const PackerInput input = makeInput("x");
    const auto own = input[0][0];
    const auto candidate = input[1][0];
    // The frame follows the largest image, so the small group, whose only image has 128 pixels, is
    // packed at 256 as well: its 0.2 x 0.6 rectangle takes about 51 x 154 pixels.
    ASSERT_EQ(own->maxTextureSize(), QSize(256, 256));
    RecordingPacker recording(512, 1);
    const QList<PackedSheet> sheets = recording.packer.pack(input);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].groups().size(), 3);
    for (const auto& group : own->groups())
        EXPECT_EQ(sheets[0].packingFrameOf(group), QSize(256, 256));
    // The sheet's normal texture has half the packing scale, as 128 / 256 = 0.5. Packed at 512,
    // the candidate's normal image comes back to 512 * 0.5 = 256 pixels, its own size.
    EXPECT_EQ(sheets[0].packingFrameOf(candidate->groups().first()), QSize(512, 512));
    ASSERT_EQ(sheets[0].textures().size(), 2);
    const QSize sheetSize = sheets[0].textures()[0].targetSize();
    EXPECT_EQ(sheets[0].textures()[1].originalSize(), sheetSize * 0.5);
    expectEverySetWholeOnOneSheet(input, sheets);
    expectSoundSheets(sheets, 1);

    const PackerInput ownOnly = makeInput("y");
    RecordingPacker alone(512, 1);
    const QList<PackedSheet> ownSheets = alone.packer.pack({ownOnly[0]});
    ASSERT_EQ(ownSheets.size(), 1);
    // The same set packed without a candidate gives a sheet of the same size, so the candidate
    // only used space that was free anyway.
    EXPECT_EQ(ownSheets[0].textures()[0].targetSize(), sheetSize);
}

TEST_F(ShapePackerTest, ACandidateThatDoesNotFitWaitsForItsOwnEntry)
{
    const auto candidate = scene.set("c.png", QSize(64, 64), {uvRect(0, 0, 0.9, 0.9)}, "candidate", "diffuse");
    const auto sheetSet = QSharedPointer<MaterialTextureSet>::create(QList{scene.group(
        textures({{"diffuse", "o.png", 64, 64}, {"normal", "on.png", 64, 64}}), {uvRect(0, 0, 0.5, 0.5)}, "own")});
    const PackerInput input{{sheetSet}, {candidate}};
    // A limit of 128 has room for both shapes side by side, 32 and about 58 pixels wide. What
    // keeps the candidate out is that it may not enlarge the sheet of the other set.
    RecordingPacker recording(128, 1);
    const QList<PackedSheet> sheets = recording.packer.pack(input);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].groups(), sheetSet->groups());
    EXPECT_EQ(sheets[1].groups(), candidate->groups());
    // In its own entry the candidate is packed at the size of its own image.
    EXPECT_EQ(sheets[1].packingFrameOf(candidate->groups().first()), QSize(64, 64));
    EXPECT_EQ(sheets[1].textures().size(), 1);
    expectEverySetWholeOnOneSheet(input, sheets);
    expectSoundSheets(sheets, 1);
}

TEST_F(ShapePackerTest, ASecondRunStartsAfresh)
{
    RecordingPacker recording(64, 1);
    const PackerInput first{{squareSet("a", 3, 0.2, 0.25)}};
    ASSERT_EQ(recording.packer.pack(first).size(), 1);
    // Drops the reports of the first run, so that the list compared below belongs to the second
    // alone.
    recording.reports.clear();
    // The set placed by the first run comes along in an entry of its own. Its 3 shapes count as
    // done from the start, which gives 3 * 100 / 5 = 60 before anything is packed, but it gets no
    // place on the new sheet.
    const PackerInput second{{squareSet("b", 2, 0.2, 0.25)}, {first[0][0]}};
    const QList<PackedSheet> sheets = recording.packer.pack(second);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].groups(), second[0][0]->groups());
    EXPECT_EQ(recording.reports, (QList<Report>{{60, "Packing shape 3/5..."}, {100, "Packing shape 5/5..."}}));
}

TEST_F(ShapePackerTest, PlacementCoreModeFillsSheetsSetBySet)
{
    const PackerInput input{{squareSet("a", 7, 0.25, 1.0 / 3), squareSet("b", 2, 0.3, 0.5)},
                            {scene.set("n.png", QSize(64, 64), {uvRect(0, 0, 0.1, 0.1)}, "n", "normal")}};
    RecordingPacker recording(64, 1, QString(), 2);
    const QList<PackedSheet> sheets = recording.packer.pack(input);
    // The normal set shares no slot with the diffuse sets and needs a separate sheet, so there are
    // at least two. How many the diffuse sets take is left open.
    ASSERT_GE(sheets.size(), 2);
    EXPECT_EQ(recording.reports.last().percent, 100);
    // Strictly rising, so no percentage is reported twice even when two causes for a report meet.
    for (int i = 1; i < recording.reports.size(); ++i)
        EXPECT_GT(recording.reports[i].percent, recording.reports[i - 1].percent);
    expectEverySetWholeOnOneSheet(input, sheets);
    expectSoundSheets(sheets, 1);
}

TEST_F(ShapePackerTest, PlacementCoreReportsEveryTenthShapeThenEachPlacedSet)
{
    const PackerInput input{{squareSet("many", 25, 0.1, 0.2, 128), squareSet("few", 5, 0.1, 0.2, 128)}};
    RecordingPacker recording(256, 1, QString(), 2);
    ASSERT_EQ(recording.packer.pack(input).size(), 1);
    // The total is 25 + 5 = 30. Shapes 10 and 20 report as tenth shapes, and 25 because the first
    // set is complete. Shape 30 is both a tenth shape and the end of the second set, but is
    // reported once.
    EXPECT_EQ(recording.reports, (QList<Report>{{33, "Packing shape 10/30..."},
                                                {66, "Packing shape 20/30..."},
                                                {83, "Packing shape 25/30..."},
                                                {100, "Packing shape 30/30..."}}));
}

// Requests an abort whenever it is asked, so the first check made during packing ends the run.
class AlwaysAbort : public IAbortCheck
{
public:
    int isAborted() const override { return 1; }
};

TEST_F(ShapePackerTest, AbortReachesTheTrials)
{
    // Declared before the recorder, which gets its address, so it is still alive when the packer
    // is destroyed.
    AlwaysAbort abort;
    const auto set = squareSet("a", 3, 0.2, 0.25);
    RecordingPacker recording(64, 1, QString(), 1, &abort);
    EXPECT_THROW(recording.packer.pack({{set}}), AbortException);
    // The exception leaves the set open, so a later run could still pack it.
    EXPECT_FALSE(set->isPlaced());
}

} // namespace
