#pragma once

#include <QString>

// Names of the files a run writes into the textures folder: "%1-%2.%3" with the sheet or
// group number (at least three digits, "u" before it for copied textures), the texture type
// and the extension. Type names and extensions come from model files and projects, so they
// are reduced to a safe character set: no name can leave the folder or hide in it.
namespace OutputFileNames {

// Split at "/" and "\\", parts joined by "_"; in each part [A-Za-z0-9_.-] kept, every other
// character "_", dots at the ends and doubled dots dropped. A result made only of "._-" (or
// nothing) is "texture".
QString sanitized(const QString& name);
// The file name alone; an empty extension must have been replaced by the caller.
QString textureFileName(int index, const QString& textureType, bool copied, const QString& extension);
// The text after the last "." of the path's file name; empty without one.
QString suffixOf(const QString& path);

} // namespace OutputFileNames
