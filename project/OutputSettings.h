#pragma once

#include "PropertyStructDynamic.h"

class Project;
class PropertyBool;
class PropertyDescription;
class PropertyDescriptionBool;
class PropertyDescriptionEnum;
class PropertyDescriptionFilename;
class PropertyDescriptionInt;
class PropertyEnum;
class PropertyFilename;
class PropertyInt;

// The options of a packing run. Values are stored as given (also as a project file gives them):
// the limits live in the descriptions, which the editors apply and the packing run checks.
class OutputSettings : public PropertyStructDynamic
{
public:
    explicit OutputSettings(Project* project);
    ~OutputSettings() override;

    // Process-wide descriptions, made on first use.
    static PropertyDescriptionFilename* outputDirectoryDescription();
    static PropertyDescriptionEnum* imageFormatDescription();
    static PropertyDescriptionInt* imageQualityDescription();
    static PropertyDescriptionInt* maxTextureSizeDescription();
    static PropertyDescriptionEnum* sizeConstraintsDescription();
    static PropertyDescriptionInt* meshDistanceDescription();
    static PropertyDescriptionBool* embedMediaDescription();
    // The seven descriptions in member order.
    static QList<PropertyDescription*> propertyDescriptions();

    QString outputDirectory() const;
    PropertyFilename* outputDirectoryProperty() const;
    void setOutputDirectory(const QString& path);

    // The element's stored name, such as "png".
    QString imageFormat() const;
    PropertyEnum* imageFormatProperty() const;
    // Throws ErrorDoesNotExist for a name that is no element; the value then stays.
    void setImageFormat(const QString& name);

    int imageQuality() const;
    PropertyInt* imageQualityProperty() const;
    void setImageQuality(int quality);

    int maxTextureSize() const;
    PropertyInt* maxTextureSizeProperty() const;
    void setMaxTextureSize(int size);

    QString sizeConstraints() const;
    PropertyEnum* sizeConstraintsProperty() const;
    // Throws ErrorDoesNotExist for a name that is no element; the value then stays.
    void setSizeConstraints(const QString& name);

    int meshDistance() const;
    PropertyInt* meshDistanceProperty() const;
    void setMeshDistance(int distance);

    bool embedMedia() const;
    PropertyBool* embedMediaProperty() const;
    void setEmbedMedia(bool embed);
};
