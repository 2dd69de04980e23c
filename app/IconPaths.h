#pragma once

#include <QString>

// Every icon the application shows itself, as a resource path of the icon tree. Icons drawn
// through svgIcon follow the theme by their path: "-colored" folders keep their colours,
// the others are recoloured.
extern const QString addModelIconPath;
extern const QString removeModelIconPath;
extern const QString textureTypesIconPath;
extern const QString saveIconPath;
extern const QString addTextureIconPath;
extern const QString selectTextureIconPath;
extern const QString modelFileIconPath;
extern const QString meshIconPath;
extern const QString materialIconPath;
extern const QString errorIconPath;
extern const QString infoIconPath;
extern const QString clearIconPath;
