#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The built-in texture-type names: the output types of material properties, the file-name
// hints, and the output types offered by default. Data only, in their stored order.
struct TextureTypeNames
{
    // Material property name -> output type; looked up by exact, whole name.
    static const QList<QPair<QString, QString>>& fbxTextureTypeTable();
    // Lower-case file-name hint -> output type, tried in this order.
    static const QList<QPair<QString, QString>>& fileNameTextureTypeHints();
    static const QStringList& defaultTextureTypeNames();

    // The table's output type for a property name; a null string when the table has none.
    static QString fbxTextureType(const QString& originalTypeName);
};

// The output type a file name suggests, or an empty string: a hint of four or more letters
// anywhere in the lower-cased name, a shorter one only between two characters that are not
// lower-case letters. The first matching hint wins.
QString textureTypeFromFileName(const QString& fileName);
