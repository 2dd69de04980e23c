#include "TextureTypeNames.h"

#include <QRegularExpression>

const QList<QPair<QString, QString>>& TextureTypeNames::fbxTextureTypeTable()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("Maya|DiffuseTexture"), QStringLiteral("Albedo")},
        {QStringLiteral("Maya|DiffuseIBLTexture2D"), QStringLiteral("IBL")},
        {QStringLiteral("Maya|EmissiveTexture"), QStringLiteral("Emissive")},
        {QStringLiteral("Maya|NormalTexture"), QStringLiteral("NormalMap")},
        {QStringLiteral("Maya|SpecularTexture"), QStringLiteral("Specular")},
        {QStringLiteral("Maya|ReflectionTexture2D"), QStringLiteral("Reflection")},
        {QStringLiteral("Maya|baseColor"), QStringLiteral("Albedo")},
        {QStringLiteral("Maya|opacity"), QStringLiteral("Transparency")},
        {QStringLiteral("DiffuseColor"), QStringLiteral("Albedo")},
        {QStringLiteral("EmissiveColor"), QStringLiteral("Emissive")},
        {QStringLiteral("NormalMap"), QStringLiteral("NormalMap")},
        {QStringLiteral("SpecularColor"), QStringLiteral("Specular")},
        {QStringLiteral("Metallic"), QStringLiteral("Metallic")},
        {QStringLiteral("AmbientOcclusion"), QStringLiteral("AmbientOcclusion")},
        {QStringLiteral("Roughness"), QStringLiteral("Roughness")},
        {QStringLiteral("HeightMap"), QStringLiteral("HeightMap")},
        {QStringLiteral("DetailMask"), QStringLiteral("DetailMask")},
    };
    return table;
}

const QList<QPair<QString, QString>>& TextureTypeNames::fileNameTextureTypeHints()
{
    static const QList<QPair<QString, QString>> hints = {
        {QStringLiteral("albedo"), QStringLiteral("Albedo")},
        {QStringLiteral("color"), QStringLiteral("Albedo")},
        {QStringLiteral("diffuse"), QStringLiteral("Albedo")},
        {QStringLiteral("norm"), QStringLiteral("NormalMap")},
        {QStringLiteral("height"), QStringLiteral("HeightMap")},
        {QStringLiteral("emissive"), QStringLiteral("Emissive")},
        {QStringLiteral("spec"), QStringLiteral("Specular")},
        {QStringLiteral("gloss"), QStringLiteral("Specular")},
        {QStringLiteral("metal"), QStringLiteral("Metallic")},
        {QStringLiteral("rough"), QStringLiteral("Roughness")},
        {QStringLiteral("reflection"), QStringLiteral("Reflection")},
        {QStringLiteral("ambient"), QStringLiteral("AmbientOcclusion")},
        {QStringLiteral("occlusion"), QStringLiteral("AmbientOcclusion")},
        {QStringLiteral("transparen"), QStringLiteral("Transparency")},
        {QStringLiteral("opacity"), QStringLiteral("Transparency")},
        {QStringLiteral("mask"), QStringLiteral("DetailMask")},
        {QStringLiteral("dif"), QStringLiteral("Albedo")},
        {QStringLiteral("a"), QStringLiteral("Albedo")},
        {QStringLiteral("bc"), QStringLiteral("Albedo")},
        {QStringLiteral("c"), QStringLiteral("Albedo")},
        {QStringLiteral("n"), QStringLiteral("NormalMap")},
        {QStringLiteral("em"), QStringLiteral("Emissive")},
        {QStringLiteral("e"), QStringLiteral("Emissive")},
        {QStringLiteral("m"), QStringLiteral("Metallic")},
        {QStringLiteral("r"), QStringLiteral("Reflection")},
        {QStringLiteral("ao"), QStringLiteral("AmbientOcclusion")},
        {QStringLiteral("ibl"), QStringLiteral("IBL")},
    };
    return hints;
}

const QStringList& TextureTypeNames::defaultTextureTypeNames()
{
    static const QStringList names = {
        QStringLiteral("Albedo"),     QStringLiteral("NormalMap"),        QStringLiteral("HeightMap"),
        QStringLiteral("Emissive"),   QStringLiteral("Specular"),         QStringLiteral("Metallic"),
        QStringLiteral("Roughness"),  QStringLiteral("Reflection"),       QStringLiteral("AmbientOcclusion"),
        QStringLiteral("Transparency"), QStringLiteral("DetailMask"),     QStringLiteral("IBL"),
    };
    return names;
}

QString TextureTypeNames::fbxTextureType(const QString& originalTypeName)
{
    for (const auto& [name, type] : fbxTextureTypeTable())
        if (name == originalTypeName)
            return type;
    return QString();
}

QString textureTypeFromFileName(const QString& fileName)
{
    const QString lower = fileName.toLower();
    for (const auto& [hint, type] : TextureTypeNames::fileNameTextureTypeHints()) {
        if (hint.size() >= 4) {
            if (lower.contains(hint))
                return type;
        } else if (lower.contains(QRegularExpression(QStringLiteral("[^a-z]") + hint + QStringLiteral("[^a-z]")))) {
            return type;
        }
    }
    return QString();
}
