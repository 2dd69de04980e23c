/*
 * Wraps one FBX texture reference and resolves which image file serves it. A project mapping takes
 * precedence over the reference, and setFileName replaces the reference and drops the mapping.
 * Saving is a second step: setFileName records the new path at once, and prepareSave supplies the
 * relative form when the target folder is known. Unsupported placement values are turned into node
 * errors during construction.
 */
#include "TextureFbx.h"

#include "FbxGraphObject.h"
#include "GLogServer.h"
#include "GLogStream.h"
#include "IModelFileEntry.h"
#include "ITextureFileMapping.h"
#include "ImageCache.h"
#include "SceneFbx.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// Equal within a relative tolerance of 1e-5; against 0 only an exact 0 passes.
bool fuzzyEqual(float a, float b)
{
    // Against 1, a value of 1.000005 passes (0.5 <= 1) and 1.00002 fails (2 > 1).
    return std::abs(a - b) * 100000.f <= std::min(std::abs(a), std::abs(b));
}

} // namespace

TextureFbx::TextureFbx(SceneFbx* parent, FbxGraphObject* texture)
    : Texture(parent)
    , m_file(parent->fbxGraph(), texture)
{
    checkUnsupportedTransforms();
}

void TextureFbx::checkUnsupportedTransforms()
{
    // The checks are independent, so one texture can collect several errors. Narrowing to float
    // first drops differences that only a double can hold.
    if (!fuzzyEqual(float(m_file.scaleU()), 1.f) || !fuzzyEqual(float(m_file.scaleV()), 1.f))
        addError(QStringLiteral("uv scale factors != 1 not supported"));
    if (!fuzzyEqual(float(m_file.translationU()), 0.f) || !fuzzyEqual(float(m_file.translationV()), 0.f))
        addError(QStringLiteral("uv translation offsets not supported"));
    if (!fuzzyEqual(float(m_file.rotationU()), 0.f) || !fuzzyEqual(float(m_file.rotationV()), 0.f)
        || !fuzzyEqual(float(m_file.rotationW()), 0.f))
        addError(QStringLiteral("uv rotation not supported"));
    for (int value : m_file.cropping()) {
        if (float(value) != 0.f) {
            addError(QStringLiteral("uv cropping not supported"));
            // One message covers all cropping values.
            break;
        }
    }
    if (m_file.swapUV())
        addError(QStringLiteral("uv swapping not supported"));
}

QString TextureFbx::logPrefix() const
{
    const QString parentPrefix = parentNode() ? parentNode()->logPrefix() : QString();
    return parentPrefix + QStringLiteral("Texture '") + fileName(true) + QStringLiteral("': ");
}

QString TextureFbx::fileName(bool nameOnly) const
{
    // An empty mapped name counts as no mapping.
    const QString mapped = fileMapping() ? fileMapping()->mappedFileName() : QString();
    const QString path = mapped.isEmpty() ? originalFileName() : mapped;
    return nameOnly ? QFileInfo(path).fileName() : path;
}

QString TextureFbx::originalFileName() const
{
    // A re-pointed reference may name a file not written yet; it must not be resolved elsewhere.
    return m_repointedFile.isEmpty() ? m_file.fileName() : m_repointedFile;
}

QString TextureFbx::mappingKey() const
{
    const IModelFileEntry* modelFile = graphicsModelFile();
    QString key = modelFile ? modelFile->fileName(false) : QString();
    // Built from the model's reference and not from the mapped file, so the key stays the same
    // when a mapping is set. For model "car.fbx" and reference "tex/wood.png" it is
    // "car.fbx:wood.png".
    const QString reference = originalFileName();
    const QString namePart = QFileInfo(reference).fileName();
    // Without a usable file name the object's name in brackets stands in, as in
    // "car.fbx:[Texture1]".
    if (namePart.isEmpty() || QFileInfo(reference).isDir())
        key += QStringLiteral(":[") + m_file.object()->name() + QLatin1Char(']');
    else
        key += QLatin1Char(':') + namePart;
    return key;
}

QString TextureFbx::uvSetName() const
{
    return m_file.uvSet();
}

double TextureFbx::scaleFactor() const
{
    return fileMapping() ? fileMapping()->scaleFactor() : 1.0;
}

QSize TextureFbx::imageSize() const
{
    return ImageCache::imageSize(fileName(false));
}

void TextureFbx::setFileName(const QString& path)
{
    if (path == originalFileName())
        return;
    // Only the first re-pointing saves the old references; a later one would otherwise record the
    // previous replacement as the model's own.
    if (m_repointedFile.isEmpty()) {
        m_replacedFile = m_file.storedFileName();
        m_replacedRelativeFile = m_file.storedRelativeFileName();
    }
    m_repointedFile = path;
    // The full path fills the relative slot until prepareSave knows the folder.
    m_file.setFileName(path, path);
    // A remaining mapping would still win in fileName() and hide the new path.
    setFileMapping(nullptr);
}

void TextureFbx::prepareSave(const QString& folder)
{
    if (m_repointedFile.isEmpty())
        return;
    // Saving into /out turns /out/tex/a.png into tex/a.png. The re-pointed path is kept, so a
    // later save into another folder computes its own relative form.
    const QString relative = QDir(folder).relativeFilePath(m_repointedFile);
    gInfo() << QStringLiteral("Changing texture file name from '%1' ('%2') to '%3' ('%4').")
                   .arg(m_replacedFile, m_replacedRelativeFile, m_repointedFile, relative)
                   .toUtf8()
                   .constData();
    m_file.setFileName(m_repointedFile, relative);
}
