#include "ProjectItemTags.h"

const QString ProjectItemTags::modelFile = QStringLiteral("model_file");
const QString ProjectItemTags::textureFile = QStringLiteral("texture_file");
const QString ProjectItemTags::customTexture = QStringLiteral("custom_texture");
const QString ProjectItemTags::textureType = QStringLiteral("texture_type");
