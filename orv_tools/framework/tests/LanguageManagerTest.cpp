/*
 * Checks how GLanguageManager picks a language, loads translations for it and finds localized
 * files. The first tests pass plain lists to its static functions and need no installed state. The
 * later ones share the process-wide instance, so each installs it on the application and then sets
 * the language it needs before looking at results. What setLanguage did is observed from outside,
 * through QCoreApplication::translate and through files in a temporary directory.
 */
#include "GLanguageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Qt returns the source text when no installed translator knows it, so a result equal to the
// argument means "not translated".
QString translated(const char* text)
{
    return QCoreApplication::translate("Greeting", text);
}

// Creates an empty file. A failed ASSERT leaves only this helper, not the test that called it.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(LanguageManager, firstLanguageArgumentDecides)
{
    // An empty value is still an answer ("") and differs from having no such argument (nullopt).
    // The value is all that follows the first "=", so "a=b" survives whole.
    const struct
    {
        QStringList arguments;
        std::optional<QString> code;
    } cases[] = {
        {{"orvanta", "--language=de"}, "de"},
        {{"orvanta", "--language="}, ""},
        {{"orvanta", "--language=a=b"}, "a=b"},
        {{"orvanta", "--language=fr", "--language=de"}, "fr"},
        {{"--language=ja"}, "ja"},
        {{"orvanta", "--Language=de", "-language=de", "language=de"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLanguageManager::commandLineLanguage(c.arguments), c.code) << c.arguments.join(' ').toStdString();
}

TEST(LanguageManager, systemLanguageIsTheFirstAvailableCodeAUiLanguageBeginsWith)
{
    // Chinese is matched across the script part: Hans leads to zh-CN, Hant to zh-TW, even for HK.
    // pt-PT does not accept pt-BR, so the next UI language, de-DE, decides. Without a match the
    // result is "en", even if that is not in the available list.
    const struct
    {
        QStringList uiLanguages;
        QStringList available;
        const char* code;
    } cases[] = {
        {{"zh-Hans-CN"}, {"zh-CN", "zh-TW"}, "zh-CN"},
        {{"zh-Hant-HK"}, {"zh-CN", "zh-TW"}, "zh-TW"},
        {{"zh_Hant_TW"}, {"zh-CN", "zh-TW"}, "zh-TW"},
        {{"pt-PT", "de-DE"}, {"pt-BR", "de"}, "de"},
        {{"en-GB"}, {"en", "de"}, "en"},
        {{"dex"}, {"de"}, "de"}, // no part boundary needed
        {{"fr-FR"}, {"de"}, "en"},
        {{"de-DE"}, {}, "en"},
        {{}, {"de"}, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLanguageManager::matchSystemLanguage(c.uiLanguages, c.available), c.code)
            << c.uiLanguages.join(',').toStdString();
}

TEST(LanguageManager, onlyLanguagesWithAnApplicationCatalogueAreAvailable)
{
    // The whole list is compared: "en" is not in it, although it is the fallback.
    EXPECT_EQ(GLanguageManager::instance().availableLanguages(), QStringList{"de"});
}

// The fixtures translate "Hello" in all three catalogues, "Goodbye" in Qt's and the
// framework's, "Cancel" in Qt's only.
TEST(LanguageManager, applicationTranslationsWinOverFrameworkAndQt)
{
    GLanguageManager& manager = GLanguageManager::instance();
    manager.install(QCoreApplication::instance());
    // Not a GUI application, no argument: English, for which nothing ships.
    EXPECT_EQ(manager.languageCode(), "en");
    EXPECT_EQ(translated("Hello"), "Hello");

    // Each text shows one layer: "Hello" is in all three catalogues and must come from the
    // application, "Goodbye" falls to the framework, "Cancel" to Qt.
    manager.setLanguage("de");
    EXPECT_EQ(manager.languageCode(), "de");
    EXPECT_EQ(translated("Hello"), "Hallo (Application)");
    EXPECT_EQ(translated("Goodbye"), QString::fromUtf8("Tschüss (Framework)"));
    EXPECT_EQ(translated("Cancel"), "Abbrechen (Qt)");

    // A code without catalogues is still kept as the language code, and the German translators
    // must be gone, or "Hello" would still give "Hallo (Application)".
    manager.setLanguage("a=b");
    EXPECT_EQ(manager.languageCode(), "a=b");
    EXPECT_EQ(translated("Hello"), "Hello");
    EXPECT_EQ(translated("Cancel"), "Cancel");
}

TEST(LanguageManager, localizedFileNameInsertsThePlainCodeWhenThatFileExists)
{
    QTemporaryDir dir;
    const QString about = dir.filePath("about.html");
    touch(about);
    touch(dir.filePath("about.pt_BR.html"));
    // The directory "about." makes the path "about./../other.html" resolve to other.html on disk,
    // so the last check below can fail only on the code itself, not on a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("about."));
    touch(dir.filePath("other.html"));

    GLanguageManager& manager = GLanguageManager::instance();
    manager.install(QCoreApplication::instance());
    // The hyphen becomes an underscore, and the file name is built from that form: about.html
    // turns into about.pt_BR.html.
    manager.setLanguage("pt-BR");
    EXPECT_EQ(manager.languageCode(), "pt_BR");
    EXPECT_EQ(manager.localizedFileName(about), dir.filePath("about.pt_BR.html"));
    EXPECT_EQ(manager.localizedFileName(dir.filePath("missing.html")), dir.filePath("missing.html"));

    manager.setLanguage("de");
    EXPECT_EQ(manager.localizedFileName(about), about);

    // "about." + "/../other" + ".html" names an existing file, but such a code is no tag.
    manager.setLanguage("/../other");
    EXPECT_EQ(manager.localizedFileName(about), about);
}

} // namespace
