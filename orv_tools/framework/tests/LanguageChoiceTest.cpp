#include "GLanguageManager.h"

#include <GSettings.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A GUI application without a language argument takes the stored choice, else the system's.
TEST(LanguageChoice, guiApplicationTakesTheStoredChoice)
{
    GSettingsBase::setMemoryOnly(true);
    GLanguageManager& manager = GLanguageManager::instance();

    GSettings().setUiLanguage("fr");
    manager.chooseLanguage(qApp);
    EXPECT_EQ(manager.languageCode(), "fr");

    GSettings().setUiLanguage("");
    manager.chooseLanguage(qApp);
    // No catalogue ships with this test, so no system language is available.
    EXPECT_EQ(manager.languageCode(), "en");
    GSettingsBase::setMemoryOnly(false);
}

} // namespace
