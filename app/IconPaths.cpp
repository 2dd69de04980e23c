#include "IconPaths.h"

const QString addModelIconPath = QStringLiteral(":orv_icons/toolbar/add-model.svg");
const QString removeModelIconPath = QStringLiteral(":orv_icons/toolbar/remove-model.svg");
const QString textureTypesIconPath = QStringLiteral(":orv_icons/toolbar/settings.svg");
const QString saveIconPath = QStringLiteral(":orv_icons/toolbar/save.svg");
const QString addTextureIconPath = QStringLiteral(":orv_icons/ovx/add-texture.svg");
const QString selectTextureIconPath = QStringLiteral(":orv_icons/ovx/select-texture.svg");
const QString modelFileIconPath = QStringLiteral(":orv_icons/tree/cube.svg");
const QString meshIconPath = QStringLiteral(":orv_icons/tree/grid.svg");
const QString materialIconPath = QStringLiteral(":orv_icons/tree/sphere.svg");
const QString errorIconPath = QStringLiteral(":orv_icons/small-colored/error.svg");
const QString infoIconPath = QStringLiteral(":orv_icons/small-colored/info.svg");
const QString clearIconPath = QStringLiteral(":orv_icons/small/clear.svg");
