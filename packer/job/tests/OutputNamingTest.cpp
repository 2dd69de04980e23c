/*
 * Checks how exported files are named, recorded and put in place, from single names up to a whole
 * copying export. Texture types and suffixes become plain file names; such names go into a run
 * manifest and a swap journal, which are written as text and parsed back. The two parsers differ:
 * the manifest drops a name it does not accept and keeps the rest, while the journal is refused as
 * a whole. The last tests run a TextureExportPlan over sets that cannot be packed and look at its
 * names, counts and copies.
 */
#include "JobTestScene.h"

#include <AccountKey.h>
#include <Error.h>
#include <ExportSettings.h>
#include <MaterialTextureSet.h>
#include <OutputFileNames.h>
#include <RunManifest.h>
#include <RunRecords.h>
#include <SwapJournal.h>
#include <TextureExportPlan.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// Entries with made-up identities.
QList<RunManifest::Entry> entriesOf(const QStringList& files)
{
    // Size and identity bytes both come from the name's length, so tests can predict them:
    // "Tanker.fbx" has 10 characters and gets size 10. Names of equal length share an identity.
    QList<RunManifest::Entry> entries;
    for (const QString& file : files)
        entries.append({file, FileIdentity{qint64(file.size()), QByteArray(32, char(file.size()))}});
    return entries;
}

QStringList filesOf(const std::optional<QList<RunManifest::Entry>>& entries)
{
    // A refused text gives this one-item list, so it cannot be confused with a manifest that was
    // read but holds no accepted name, which gives an empty list.
    if (!entries)
        return {"no manifest"};
    QStringList files;
    for (const RunManifest::Entry& entry : *entries)
        files.append(entry.file);
    return files;
}

TEST(OutputFileNames, NumbersTypesAndSuffixes)
{
    // Each row is index, type, copied, extension and expected name. The index is padded to three
    // digits but not cut, so 1000 stays whole. Separators inside a type become underscores, while
    // leading ones go together with their dots. A type with nothing but punctuation becomes
    // "texture". In "Rauheit Ä" the space and the last letter give one underscore each, and these
    // stay.
    const QList<std::tuple<int, QString, bool, QString, QString>> cases{
        {5, "Albedo", false, "png", "005-Albedo.png"},
        {0, "NormalMap", false, "png", "000-NormalMap.png"},
        {1000, "Albedo", false, "png", "1000-Albedo.png"},
        {0, "Albedo", true, "TGA", "u000-Albedo.TGA"},
        {2, "Albedo", true, "tga", "u002-Albedo.tga"},
        {1, "../x", false, "png", "001-x.png"},
        {0, "../../../../NormalMap", true, "png", "u000-NormalMap.png"},
        {1, "..\\..\\maps\\Gloss", false, "png", "001-maps_Gloss.png"},
        {1, "a/b", false, "png", "001-a_b.png"},
        {1, "a..b.", false, "png", "001-a.b.png"},
        {1, ".hidden", false, "png", "001-hidden.png"},
        {1, "", false, "png", "001-texture.png"},
        {1, "..", false, "png", "001-texture.png"},
        {1, "./../.", false, "png", "001-texture.png"},
        {1, " _-. ", false, "png", "001-texture.png"},
        {1, "Rauheit Ä", false, "png", "001-Rauheit__.png"},
        {1, "Albedo", true, "p/ng", "u001-Albedo.p_ng"},
    };
    for (const auto& [index, type, copied, extension, expected] : cases)
        EXPECT_EQ(OutputFileNames::textureFileName(index, type, copied, extension), expected) << expected.toStdString();
}

// Output folders lie on USB sticks and drives shared with Windows too: NTFS and exFAT refuse
// these characters in names, and Windows drops trailing dots and spaces.
TEST(OutputFileNames, TypeNamesAndSuffixesGiveNamesThatNtfsAndExfatAccept)
{
    QStringList types{"Normal<Map>", "Diffuse:Color", "\"Gloss\"", "Bump|Map", "What?", "Shine*", "Trailing. ",
                      "Trailing.", "Trailing ", "a\u007fb", "CON", "aux", "LPT1"};
    // Covers the control characters 1 to 31. The letters around them keep them from being trimmed
    // as the end of a name.
    for (char16_t c = 1; c < 0x20; ++c)
        types.append(QStringLiteral("a") + QChar(c) + QStringLiteral("b"));
    // A trailing dot is dropped but a trailing space is replaced, so "png." gives "png" and "png "
    // gives "png_".
    const QList<QPair<QString, QString>> extensions{{"png", "png"}, {"p:n?g", "p_n_g"}, {"png.", "png"}, {"png ", "png_"}};
    for (const QString& type : std::as_const(types)) {
        for (const auto& [extension, sanitisedExtension] : extensions) {
            const QString name = OutputFileNames::textureFileName(3, type, true, extension);
            // The part after the prefix must start and end with a letter, digit or underscore. The
            // prefix itself keeps CON, aux and LPT1, which Windows reserves for devices, from
            // standing alone as a name.
            EXPECT_TRUE(QRegularExpression("^u003-[A-Za-z0-9_][A-Za-z0-9_.-]*[A-Za-z0-9_]\\.[A-Za-z0-9_]+$").match(name).hasMatch())
                << name.toStdString();
            EXPECT_TRUE(name.endsWith("." + sanitisedExtension)) << name.toStdString();
        }
    }
}

TEST(OutputFileNames, SuffixIsTheTextAfterTheLastDotOfTheFileName)
{
    // Dots in folder names do not count, so "/a.b/c" has no suffix. A leading dot counts like any
    // other: ".hidden" has the suffix "hidden".
    const QList<std::pair<QString, QString>> cases{
        {"/a/b.c.PNG", "PNG"}, {"/a/noext", ""}, {"/a.b/c", ""}, {"/a/b.", ""}, {"/a/.hidden", "hidden"}};
    for (const auto& [path, suffix] : cases)
        EXPECT_EQ(OutputFileNames::suffixOf(path), suffix) << path.toStdString();
}

TEST(TextureExportPlanNames, EmptyExtensionIsTheImageFormatAndEveryNameStaysInTheTexturesFolder)
{
    QTemporaryDir folder;
    const TextureExportPlan plan(ExportSettings{folder.path(), "tga", 100, 0, false}, {});
    EXPECT_EQ(plan.outputFileName(7, "Albedo", false, QString()), folder.path() + "/textures/007-Albedo.tga");
    EXPECT_EQ(plan.outputFileName(3, "../../evil", true, "png"), folder.path() + "/textures/u003-evil.png");
}

TEST(RunManifest, ListsOnlyPlainNamesOfTheFolderAndItsTexturesFolder)
{
    // Ten of these thirteen names must be gone after the round trip: those that climb out of the
    // folder, go deeper than textures, are absolute, hidden or empty, hold a backslash, or repeat
    // an earlier name.
    const QByteArray text = RunManifest::text(entriesOf({"Trawler.fbx", "textures/000-Albedo.png",
                                                         "textures/u001-Gloss.TGA", "../outside.txt", "textures/../x",
                                                         "textures/a/b", "/etc/passwd", ".orvanta-run",
                                                         "textures/.orvanta-work-abcdef", "..", "", "Trawler.fbx",
                                                         "a\\b"}));
    EXPECT_EQ(filesOf(RunManifest::parse(text)),
              QStringList({"Trawler.fbx", "textures/000-Albedo.png", "textures/u001-Gloss.TGA"}));
    // Escapes hide nothing: they are undone before the name is checked.
    EXPECT_EQ(filesOf(RunManifest::parse(RunManifest::text(entriesOf({"a"})).replace(" a\n", " ..%2Fa\n"))),
              QStringList());
    // A user's file that happens to have the manifest's name lacks its heading.
    EXPECT_FALSE(RunManifest::parse("Trawler.fbx\n"));
    // An empty text is no manifest, unlike the text of an empty list of entries, which ownFiles()
    // accepts further down.
    EXPECT_FALSE(RunManifest::parse(""));
}

TEST(RunManifest, ANameWithLineFeedsOrSpacesIsOneEntryWithItsIdentity)
{
    // Written raw, the first name would read as three lines, the last of them a plain file name
    // that was never listed. The percent sign needs care too, since it also starts an escape.
    const QList<RunManifest::Entry> entries = entriesOf({"car\nnotes.txt\ncar.fbx", "100% car .fbx", "car\r.fbx"});
    const std::optional<QList<RunManifest::Entry>> read = RunManifest::parse(RunManifest::text(entries));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*read)[i].file, entries[i].file);
        EXPECT_EQ((*read)[i].identity, entries[i].identity);
    }
}

TEST(RunManifest, TheListsOfEarlierVersionsAreNoManifests)
{
    EXPECT_FALSE(
        RunManifest::parse("# Orvanta run: the files below are replaced or removed by the next run\nTrawler.fbx\n"));
}

TEST(RunManifest, OnlyAManifestOfThisAccountsRunsIsReadAndNothingIsFollowed)
{
    QTemporaryDir folder;
    const QString output = folder.filePath("out");
    const QString manifest = output + "/" + RunManifest::fileName;
    QDir().mkpath(output);
    const RunRecords records(AccountKey::ofThisAccount());
    // A folder without a manifest has no own files, and that is no error. A manifest that is there
    // but is not accepted throws.
    EXPECT_TRUE(RunManifest(output, records).ownFiles().isEmpty());

    // The record is written at another path and copied in, so its contents decide that it is
    // accepted. The same file is the link's target below, which leaves the link itself as the
    // reason for that refusal.
    const QString elsewhere = folder.filePath("elsewhere");
    records.write(elsewhere, RunManifest::text({}));
    ASSERT_TRUE(QFile::copy(elsewhere, manifest));
    EXPECT_EQ(RunManifest(output, records).ownFiles().size(), 1) << "the manifest itself";
    QFile::remove(manifest);

    // Supplies a record of another kind: it goes through the same records object as a manifest
    // would, but holds a journal's text.
    SwapJournal journal;
    journal.workFolderName = RunRecords::workFolderPrefix + "Ab12cD";
    const QString notOurs = manifest + ": The file was not written by a run of this account: another account, "
                                       "another computer or an earlier version wrote it, or it was changed by hand. "
                                       "Move it away, or remove it if you did not put it there; or choose another "
                                       "output folder.";
    // A failed ASSERT leaves this lambda, not the test. The file is closed at the end of the
    // lambda, so its bytes are written out before ownFiles() reads them.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(manifest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const struct
    {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"a link to a manifest", [&]() { ASSERT_TRUE(QFile::link(elsewhere, manifest)); }},
        {"a file of the user's", [&]() { write("Trawler.fbx\n"); }},
        {"a manifest's text without its seal", [&]() { write(RunManifest::text(entriesOf({"Trawler.fbx"}))); }},
        {"another record of this account", [&]() { records.write(manifest, journal.text()); }},
        {"a folder", [&]() { QDir().mkpath(manifest); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a link, a file or a folder, and neither call clears all
        // three. A link has to go before write() runs, since opening it would overwrite its
        // target.
        QFile::remove(manifest);
        QDir(manifest).removeRecursively();
        c.plant();
        try {
            RunManifest(output, records).ownFiles();
            // FAIL would return from the test here and skip the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.toString(), notOurs);
        }
    }
}

TEST(SwapJournal, ReadsBackWhatItWroteAndRefusesAnythingElse)
{
    SwapJournal journal;
    journal.workFolderName = ".orvanta-work-Ab12cD";
    journal.state = SwapJournal::State::Swapping;
    journal.previousFiles = {"Trawler.fbx", "textures/000-Albedo.png", RunManifest::fileName};
    journal.newFiles = entriesOf({"textures/000-Albedo.png", "Tanker.fbx", "car\nnotes.txt", RunManifest::fileName});
    const std::optional<SwapJournal> read = SwapJournal::parse(journal.text());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->workFolderName, journal.workFolderName);
    EXPECT_EQ(read->state, journal.state);
    EXPECT_EQ(read->previousFiles, journal.previousFiles);
    EXPECT_EQ(filesOf(read->newFiles), filesOf(journal.newFiles));
    for (int i = 0; i < journal.newFiles.size(); ++i)
        EXPECT_EQ(read->newFiles[i].identity, journal.newFiles[i].identity);

    const QByteArray text = journal.text();
    // Each pair swaps a piece of a good journal for a bad one. If a first half no longer occurred
    // in the text, the journal would stay intact and be parsed, so the test would fail instead of
    // checking nothing. "new 10 " belongs to Tanker.fbx, whose size entriesOf() sets to 10.
    const QList<std::pair<QByteArray, QByteArray>> damages{
        {"work .orvanta-work-Ab12cD", "work ../elsewhere"},
        {"work .orvanta-work-Ab12cD", "work .orvanta-work-Ab12cD/.."},
        {"state swapping", "state unknown"},
        {" Tanker.fbx\n", " ../Tanker.fbx\n"},
        {" Tanker.fbx\n", " Tanker.fbx extra\n"},
        {"new 10 ", "new -10 "},
        {"previous Trawler.fbx", "previous textures%2F..%2Fx"},
        {"previous Trawler.fbx", "previous textures/../../x"},
        {"previous Trawler.fbx", "older Trawler.fbx"},
        {"# Orvanta", "# Someone"},
    };
    for (const auto& [from, to] : damages) {
        QByteArray damaged = text;
        damaged.replace(from, to);
        EXPECT_FALSE(SwapJournal::parse(damaged)) << to.toStdString();
    }
    // One missing byte at the end is enough for a refusal, so a journal cut short is not taken for
    // a whole one.
    EXPECT_FALSE(SwapJournal::parse(text.left(text.size() - 1)));
    // Cut after its work line.
    EXPECT_FALSE(SwapJournal::parse(text.left(text.indexOf("state"))));
}

} // namespace

namespace {

using namespace JobTesting;

// A set whose UVs reach far outside the texture: its textures are copied, not packed.
PackerInput unpackableInput(PaintScene& scene, const TextureSet& textures)
{
    // The UVs run from 0.5 to 2.0 in both directions, a whole texture past the edge.
    const auto group = scene.group(textures, {uvRect(0.5, 0.5, 1.5, 1.5)});
    const auto set = QSharedPointer<MaterialTextureSet>::create(QList{group});
    EXPECT_FALSE(set->isPackable());
    return {{set}};
}

TEST(TextureExportPlanCopies, ACopyWithoutSuffixTakesItsDetectedFormatAndFailuresCountNothing)
{
    PaintScene scene;
    const QString plain = scene.writeTexture("noSuffix", noiseImage(QSize(8, 8), 5));
    const QString jpeg = scene.folder() + "/photo.JPG";
    ASSERT_TRUE(noiseImage(QSize(8, 8), 6).save(jpeg, "JPEG"));
    const PackerInput input = unpackableInput(
        scene, {TextureSetEntry("Albedo", plain, QSize(8, 8)), TextureSetEntry("Gloss", jpeg, QSize(8, 8))});
    const QString output = scene.folder() + "/out";

    // A plan keeps the output folder to itself while it lasts.
    {
        // The settings ask for "tga", yet the copy without a suffix is named ".png": the bytes are
        // copied as they are, so the name has to follow the source's format.
        TextureExportPlan plan(ExportSettings{output, "tga", 100, 0, false}, {});
        const QList<QStringList> files = plan.exportCopied(input);
        EXPECT_EQ(files,
                  QList<QStringList>({{output + "/textures/u000-Albedo.png", output + "/textures/u000-Gloss.JPG"}}));
        EXPECT_EQ(plan.copiedTextureCount(), 2);
        // Two textures of 8 x 8 pixels give 128. The byte count is the sum of the source files'
        // sizes, as nothing is encoded anew.
        EXPECT_EQ(plan.outputPixelCount(), 128);
        EXPECT_EQ(plan.outputByteCount(), QFileInfo(plain).size() + QFileInfo(jpeg).size());
        // The names and counts are known before this call; the copies are opened at their final
        // paths after it.
        plan.saveModels();
        QFile copy(files[0][0]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        QFile source(plain);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), source.readAll());
    }

    const PackerInput missing = unpackableInput(scene, {TextureSetEntry("Albedo", scene.folder() + "/gone.png", QSize(8, 8))});
    TextureExportPlan failing(ExportSettings{output, "png", 100, 0, false}, {});
    // The counts below stay 0 because a texture must not enter the totals until its copy has
    // succeeded.
    EXPECT_THROW(failing.exportCopied(missing), Error);
    EXPECT_EQ(failing.copiedTextureCount(), 0);
    EXPECT_EQ(failing.outputByteCount(), 0);
}

} // namespace

namespace {

TEST(TextureExportPlanCopies, TypesThatSanitiseToOneNameAreRefused)
{
    PaintScene scene;
    const QString a = scene.writeTexture("a.png", noiseImage(QSize(8, 8), 5));
    const QString b = scene.writeTexture("b.png", noiseImage(QSize(8, 8), 6));
    // Both types would be written as "u000-a_b.png", so one texture would replace the other.
    const PackerInput input =
        unpackableInput(scene, {TextureSetEntry("a/b", a, QSize(8, 8)), TextureSetEntry("a_b", b, QSize(8, 8))});
    TextureExportPlan plan(ExportSettings{scene.folder() + "/out", "png", 100, 0, false}, {});
    EXPECT_THROW(plan.exportCopied(input), Error);
    // The plan is still alive here, and even so the refusal leaves no output folder.
    EXPECT_FALSE(QFileInfo::exists(scene.folder() + "/out"));
}

} // namespace
