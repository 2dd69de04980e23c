/*
 * Exercises the output settings of a project: the values a new project starts with, the
 * descriptions behind the properties, the undo step a setter leaves and the error for an enum name
 * that does not exist. Each test builds its own Project and reaches the settings through it,
 * because the setters record their steps on that project's undo stack. The descriptions come from
 * static functions and are the state the tests have in common.
 */
#include "OutputSettings.h"
#include "Project.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionFilename.h"
#include "PropertyDescriptionInt.h"
#include "PropertyEnum.h"

#include <ErrorDoesNotExist.h>

#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

TEST(OutputSettingsTest, NewProjectHasTheDefaults)
{
    Project project;
    const OutputSettings* settings = project.outputSettings();
    // The list is compared with its order, so adding, dropping or moving a property fails here
    // even when the defaults stay as they were.
    EXPECT_EQ(settings->propertyNames(), QStringList({"output_directory", "image_format", "image_quality",
                                                      "max_texture_size", "size_constraints", "mesh_distance",
                                                      "embed_media"}));
    EXPECT_TRUE(settings->outputDirectory().isEmpty());
    EXPECT_EQ(settings->imageFormat(), QStringLiteral("png"));
    // An enum value has two texts: the name that the setter takes and the getter returns ("png"),
    // and the text for display ("PNG").
    EXPECT_EQ(settings->imageFormatProperty()->value().displayName(), QStringLiteral("PNG"));
    EXPECT_EQ(settings->imageQuality(), 80);
    EXPECT_EQ(settings->maxTextureSize(), 2048);
    EXPECT_EQ(settings->sizeConstraints(), QStringLiteral("POT"));
    EXPECT_EQ(settings->sizeConstraintsProperty()->value().displayName(), QStringLiteral("Power of 2 (POT)"));
    EXPECT_EQ(settings->meshDistance(), 8);
    EXPECT_FALSE(settings->embedMedia());
}

TEST(OutputSettingsTest, DescriptionsAreStableAcrossCalls)
{
    const QList<PropertyDescription*> first = OutputSettings::propertyDescriptions();
    const QList<PropertyDescription*> second = OutputSettings::propertyDescriptions();
    // Compares pointers, not contents: both calls must hand out the same description objects.
    EXPECT_EQ(first, second);
    QStringList names;
    for (const PropertyDescription* description : first)
        names.append(description->name());
    // The temporary Project lives until the end of this statement, long enough for the comparison.
    EXPECT_EQ(names, Project().outputSettings()->propertyNames());

    QStringList formats;
    // Joining name and displayed text lets one comparison check both, along with the order of the
    // elements.
    for (const PropertyEnumElement& element : OutputSettings::imageFormatDescription()->elements())
        formats.append(element.name() + '=' + element.displayName());
    EXPECT_EQ(formats, QStringList({"png=PNG", "jpeg=JPEG", "tiff=TIFF", "tga=TGA"}));
    EXPECT_EQ(OutputSettings::sizeConstraintsDescription()->elements().size(), 2);
    EXPECT_EQ(OutputSettings::sizeConstraintsDescription()->displayName(), QStringLiteral("Size contraints"));
    EXPECT_EQ(OutputSettings::sizeConstraintsDescription()->toolTip(),
              QStringLiteral("Size constraints for packed textures"));
    const PropertyDescriptionInt* size = OutputSettings::maxTextureSizeDescription();
    EXPECT_EQ(size->minimum(), 128);
    EXPECT_EQ(size->maximum(), 16384);
    EXPECT_TRUE(size->hasPowerOfTwoSteps());
    EXPECT_EQ(OutputSettings::outputDirectoryDescription()->fileKind(), 1);
    EXPECT_EQ(OutputSettings::embedMediaDescription()->toolTip(), QStringLiteral("Embed media in FBX file"));
}

// Runs each edit twice on a fresh project. The setters do not clamp: a quality of 101, a texture
// size of 100 (the description's minimum is 128) and a mesh distance of -3 come back unchanged.
TEST(OutputSettingsTest, SettersRecordUndoableEditsAndStoreValuesAsGiven)
{
    const struct {
        const char* text;
        std::function<void(OutputSettings*)> edit;
        std::function<bool(const OutputSettings*)> changed;
    } cases[] = {
        {"change output directory", [](OutputSettings* s) { s->setOutputDirectory("/out"); },
         [](const OutputSettings* s) { return s->outputDirectory() == "/out"; }},
        {"change image format", [](OutputSettings* s) { s->setImageFormat("jpeg"); },
         [](const OutputSettings* s) { return s->imageFormat() == "jpeg"; }},
        {"change image quality", [](OutputSettings* s) { s->setImageQuality(101); },
         [](const OutputSettings* s) { return s->imageQuality() == 101; }},
        {"change max texture size", [](OutputSettings* s) { s->setMaxTextureSize(100); },
         [](const OutputSettings* s) { return s->maxTextureSize() == 100; }},
        {"change size constraints", [](OutputSettings* s) { s->setSizeConstraints("AnySize"); },
         [](const OutputSettings* s) { return s->sizeConstraints() == "AnySize"; }},
        {"change mesh distance", [](OutputSettings* s) { s->setMeshDistance(-3); },
         [](const OutputSettings* s) { return s->meshDistance() == -3; }},
        {"enable embedded media", [](OutputSettings* s) { s->setEmbedMedia(true); },
         [](const OutputSettings* s) { return s->embedMedia(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Project project;
        OutputSettings* settings = project.outputSettings();
        c.edit(settings);
        // Setting the value that is already there must add nothing: the stack holds one step after
        // both calls, so a single undo brings the default back.
        c.edit(settings);
        EXPECT_TRUE(c.changed(settings));
        ASSERT_EQ(project.undoStack()->count(), 1);
        EXPECT_EQ(project.undoStack()->text(0), QString::fromUtf8(c.text));
        project.undoStack()->undo();
        EXPECT_FALSE(c.changed(settings));
    }
    Project project;
    project.outputSettings()->setEmbedMedia(true);
    // Empties the stack but keeps the value true, so the next call is a real change and its step
    // stands at index 0.
    project.undoStack()->clear();
    project.outputSettings()->setEmbedMedia(false);
    EXPECT_EQ(project.undoStack()->text(0), QStringLiteral("disable embedded media"));
}

TEST(OutputSettingsTest, UnknownEnumNamesGiveTheExactErrorAndChangeNothing)
{
    const struct {
        const char* name;
        // Chooses the setter: true for the image format, false for the size constraints.
        bool format;
        const char* message;
    } cases[] = {
        {"bmp", true, "Enumeration type 'image_format' does not have 'bmp' element"},
        {"PNG", true, "Enumeration type 'image_format' does not have 'PNG' element"},
        {"pot", false, "Enumeration type 'size_constraints' does not have 'pot' element"},
    };
    // Names are matched with their case: "PNG" is the displayed text of "png", and "pot" differs
    // from "POT" in case alone, yet both are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        OutputSettings* settings = project.outputSettings();
        try {
            if (c.format)
                settings->setImageFormat(QString::fromUtf8(c.name));
            else
                settings->setSizeConstraints(QString::fromUtf8(c.name));
            ADD_FAILURE() << "no error";
        } catch (const ErrorDoesNotExist& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // Both settings are checked in each case, so an edit that reached the wrong one would show
        // too.
        EXPECT_EQ(settings->imageFormat(), QStringLiteral("png"));
        EXPECT_EQ(settings->sizeConstraints(), QStringLiteral("POT"));
        EXPECT_EQ(project.undoStack()->count(), 0);
    }
}

} // namespace
