/*
 * Checks that the three remembered folders are stored under their own keys and can be read back.
 * Each getter and setter runs on a temporary settings object, so a value has to outlive the object
 * that wrote it. The fixture switches the settings base to memory-only mode around each test.
 */
#include "GlobalSettings.h"

#include <gtest/gtest.h>

namespace {

class GlobalSettingsTest : public ::testing::Test
{
protected:
    // The mode is set through a static function and so applies to all settings objects, which is
    // why TearDown has to switch it back for tests that follow.
    void SetUp() override { GSettingsBase::setMemoryOnly(true); }
    void TearDown() override { GSettingsBase::setMemoryOnly(false); }
};

TEST_F(GlobalSettingsTest, EachFolderIsKeptUnderItsKey)
{
    // Member function pointers let one loop test all three pairs.
    const struct {
        const char* key;
        QString (GlobalSettings::*get)();
        void (GlobalSettings::*set)(const QString&);
    } keys[] = {
        {"lastModelFileImportPath", &GlobalSettings::lastModelFileImportPath, &GlobalSettings::setLastModelFileImportPath},
        {"lastModelFileExportPath", &GlobalSettings::lastModelFileExportPath, &GlobalSettings::setLastModelFileExportPath},
        {"lastTextureImportPath", &GlobalSettings::lastTextureImportPath, &GlobalSettings::setLastTextureImportPath},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // Removing the key first makes the default visible: an unset folder reads as an empty
        // string.
        GSettingsBase().remove(k.key);
        EXPECT_EQ((GlobalSettings().*k.get)(), QString());
        (GlobalSettings().*k.set)(QStringLiteral("/models/%1").arg(k.key));
        // Reading the raw key as well catches a getter and setter that agree with each other but
        // use the wrong key.
        EXPECT_EQ(GSettingsBase().value(k.key).toString(), QStringLiteral("/models/%1").arg(k.key));
        EXPECT_EQ((GlobalSettings().*k.get)(), QStringLiteral("/models/%1").arg(k.key));
    }
    GlobalSettings().setLastTextureImportPath(QString());
    EXPECT_EQ(GlobalSettings().lastModelFileImportPath(), QStringLiteral("/models/lastModelFileImportPath"))
        << "the keys are independent";
}

} // namespace
