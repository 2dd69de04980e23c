/*
 * Holds the options of a packing run as seven keyed properties, and beside them one shared
 * description per option with its label, range or choices. The constructor registers every
 * property under a key constant; accessors find it again by that key and read or change its value,
 * with a text for the undo step. Enum setters first turn a name into an element through the
 * description, so descriptions take part in storing values as well as in editing. Numeric setters
 * do not consult them.
 */
#include "OutputSettings.h"

#include "AddMember.h"
#include "Project.h"
#include "PropertyBool.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionFilename.h"
#include "PropertyDescriptionInt.h"
#include "PropertyEnum.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"

namespace {

// Each key is used three times: to register the member, to look it up and to build its
// description. Sharing one constant keeps the three in step; a key that differed in one place
// would make the lookup miss the member.
const QString OutputDirectory = QStringLiteral("output_directory");
const QString ImageFormat = QStringLiteral("image_format");
const QString ImageQuality = QStringLiteral("image_quality");
const QString MaxTextureSize = QStringLiteral("max_texture_size");
const QString SizeConstraints = QStringLiteral("size_constraints");
const QString MeshDistance = QStringLiteral("mesh_distance");
const QString EmbedMedia = QStringLiteral("embed_media");

} // namespace

// The base starts with an empty member list and the body fills it. The accessors dereference the
// looked-up property without a null check, so each key they use must be registered here, with the
// same property type that the accessor asks for. A new option also needs a place in
// propertyDescriptions(), at the same position.
OutputSettings::OutputSettings(Project* project)
    : PropertyStructDynamic(project, {})
{
    addMember(this, OutputDirectory, std::make_unique<PropertyFilename>(project));
    addMember(this, ImageFormat, std::make_unique<PropertyEnum>(project, imageFormatDescription()));
    // The starting numbers lie inside the ranges of their descriptions: 80 in 1 to 100, 2048 in
    // 128 to 16384, and 8 in 0 to 64. Keep that true when changing either side.
    addMember(this, ImageQuality, std::make_unique<PropertyInt>(project, 80));
    addMember(this, MaxTextureSize, std::make_unique<PropertyInt>(project, 2048));
    addMember(this, SizeConstraints, std::make_unique<PropertyEnum>(project, sizeConstraintsDescription()));
    addMember(this, MeshDistance, std::make_unique<PropertyInt>(project, 8));
    addMember(this, EmbedMedia, std::make_unique<PropertyBool>(project, false));
}

OutputSettings::~OutputSettings() = default;

// The function-local static is built once and lives until the program ends, so callers may keep
// the pointer but must not delete it. The other description functions work the same way.
PropertyDescriptionFilename* OutputSettings::outputDirectoryDescription()
{
    static PropertyDescriptionFilename description(OutputDirectory, QStringLiteral("Output directory"),
                                                   QStringLiteral("Output directory"),
                                                   PropertyDescriptionFilename::Directory);
    return &description;
}

PropertyDescriptionEnum* OutputSettings::imageFormatDescription()
{
    static PropertyDescriptionEnum description(ImageFormat, QStringLiteral("Image format"),
                                               QStringLiteral("Image format of packed textures"));
    // The static outlives the call, so only the first call finds it without elements. Without this
    // test each further call would append the four formats again.
    if (description.elements().isEmpty()) {
        // The first text is the label to show, the second the name that is stored and that
        // imageFormat() returns. The default below is given by that stored name.
        description.addElement(QStringLiteral("PNG"), QStringLiteral("png"));
        description.addElement(QStringLiteral("JPEG"), QStringLiteral("jpeg"));
        description.addElement(QStringLiteral("TIFF"), QStringLiteral("tiff"));
        description.addElement(QStringLiteral("TGA"), QStringLiteral("tga"));
        description.setDefaultValue(QStringLiteral("png"));
    }
    return &description;
}

PropertyDescriptionInt* OutputSettings::imageQualityDescription()
{
    static PropertyDescriptionInt description(ImageQuality, QStringLiteral("Image quality"),
                                              QStringLiteral("Image quality"), 1, 100);
    return &description;
}

PropertyDescriptionInt* OutputSettings::maxTextureSizeDescription()
{
    // Both bounds are powers of two, 2^7 and 2^14, to fit the power-of-two stepping set below; the
    // starting value 2048 is 2^11.
    static PropertyDescriptionInt description(MaxTextureSize, QStringLiteral("Max. texture size"),
                                              QStringLiteral("Maximum texture size"), 128, 16384);
    description.setPowerOfTwoSteps();
    return &description;
}

PropertyDescriptionEnum* OutputSettings::sizeConstraintsDescription()
{
    static PropertyDescriptionEnum description(SizeConstraints, QStringLiteral("Size contraints"),
                                               QStringLiteral("Size constraints for packed textures"));
    if (description.elements().isEmpty()) {
        description.addElement(QStringLiteral("Power of 2 (POT)"), QStringLiteral("POT"));
        description.addElement(QStringLiteral("Any size"), QStringLiteral("AnySize"));
        description.setDefaultValue(QStringLiteral("POT"));
    }
    return &description;
}

PropertyDescriptionInt* OutputSettings::meshDistanceDescription()
{
    // Zero is within the range, so a distance of 0 is a valid choice and not a sign of a missing
    // value.
    static PropertyDescriptionInt description(MeshDistance, QStringLiteral("Mesh distance"),
                                              QStringLiteral("Mesh distance"), 0, 64);
    return &description;
}

PropertyDescriptionBool* OutputSettings::embedMediaDescription()
{
    static PropertyDescriptionBool description(EmbedMedia, QStringLiteral("Embed media"),
                                               QStringLiteral("Embed media in FBX file"));
    return &description;
}

// The list is new on each call, but its pointers lead to the shared descriptions, so a change made
// through one of them shows in every project.
QList<PropertyDescription*> OutputSettings::propertyDescriptions()
{
    return {outputDirectoryDescription(), imageFormatDescription(), imageQualityDescription(),
            maxTextureSizeDescription(),  sizeConstraintsDescription(), meshDistanceDescription(),
            embedMediaDescription()};
}

QString OutputSettings::outputDirectory() const
{
    return outputDirectoryProperty()->value().path();
}

PropertyFilename* OutputSettings::outputDirectoryProperty() const
{
    return get<PropertyFilename>(OutputDirectory);
}

void OutputSettings::setOutputDirectory(const QString& path)
{
    outputDirectoryProperty()->setValue(GFileName(path), QStringLiteral("change output directory"));
}

QString OutputSettings::imageFormat() const
{
    return imageFormatProperty()->value().name();
}

PropertyEnum* OutputSettings::imageFormatProperty() const
{
    return get<PropertyEnum>(ImageFormat);
}

// The name is resolved while the arguments are evaluated, before setValue runs. That is why an
// unknown name throws with the old value still in place and no undo step made.
void OutputSettings::setImageFormat(const QString& name)
{
    imageFormatProperty()->setValue(imageFormatDescription()->element(name), QStringLiteral("change image format"));
}

int OutputSettings::imageQuality() const
{
    return imageQualityProperty()->value();
}

PropertyInt* OutputSettings::imageQualityProperty() const
{
    return get<PropertyInt>(ImageQuality);
}

// The number goes on unclamped: 0 is passed to the property although the description starts at 1.
void OutputSettings::setImageQuality(int quality)
{
    imageQualityProperty()->setValue(quality, QStringLiteral("change image quality"));
}

int OutputSettings::maxTextureSize() const
{
    return maxTextureSizeProperty()->value();
}

PropertyInt* OutputSettings::maxTextureSizeProperty() const
{
    return get<PropertyInt>(MaxTextureSize);
}

void OutputSettings::setMaxTextureSize(int size)
{
    maxTextureSizeProperty()->setValue(size, QStringLiteral("change max texture size"));
}

// Gives the stored name, "POT" or "AnySize", not the label shown to the user; code that compares
// the result must use these spellings.
QString OutputSettings::sizeConstraints() const
{
    return sizeConstraintsProperty()->value().name();
}

PropertyEnum* OutputSettings::sizeConstraintsProperty() const
{
    return get<PropertyEnum>(SizeConstraints);
}

void OutputSettings::setSizeConstraints(const QString& name)
{
    sizeConstraintsProperty()->setValue(sizeConstraintsDescription()->element(name),
                                        QStringLiteral("change size constraints"));
}

int OutputSettings::meshDistance() const
{
    return meshDistanceProperty()->value();
}

PropertyInt* OutputSettings::meshDistanceProperty() const
{
    return get<PropertyInt>(MeshDistance);
}

void OutputSettings::setMeshDistance(int distance)
{
    meshDistanceProperty()->setValue(distance, QStringLiteral("change mesh distance"));
}

bool OutputSettings::embedMedia() const
{
    return embedMediaProperty()->value();
}

PropertyBool* OutputSettings::embedMediaProperty() const
{
    return get<PropertyBool>(EmbedMedia);
}

void OutputSettings::setEmbedMedia(bool embed)
{
    // The undo text tells the direction of the change, since a switch has no other value to show.
    embedMediaProperty()->setValue(embed, embed ? QStringLiteral("enable embedded media")
                                                : QStringLiteral("disable embedded media"));
}
