#pragma once

#include "MaterialTextureSet.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// The sheet packer's input: one list per distinct list of output texture slots (sets that
// may share sheets), most slots first; within a list the sets by first-slot width times
// area, largest first. Every set occurs once, packable or not.
using PackerInput = QList<QList<QSharedPointer<MaterialTextureSet>>>;

// Stable throughout: ties keep the order of the given sets. Never fails.
PackerInput buildPackerInput(const QList<QSharedPointer<MaterialTextureSet>>& sets);
// One line per shape of every group of every set: its outline in grid units, holes left out.
QString packerInputDebugText(const PackerInput& input);
