/*
 * A texture with a fixed UV set name, one settable file path and constants for the rest. No image
 * is read, so the size is an invalid QSize.
 */
#pragma once

#include "Texture.h"

class FakeTexture : public Texture
{
public:
    FakeTexture(SceneNode* parent, const QString& uvSetName, const QString& file = QString())
        : Texture(parent), m_uvSetName(uvSetName), m_file(file) {}

    QString logPrefix() const override { return QStringLiteral("Texture: "); }
    QString fileName(bool) const override { return m_file; }
    QString originalFileName() const override { return m_file; }
    QString mappingKey() const override { return QString(); }
    int kindCode() const override { return 5; }
    QString uvSetName() const override { return m_uvSetName; }
    double scaleFactor() const override { return 1.0; }
    QSize imageSize() const override { return QSize(); }
    /* Changes originalFileName too, as both names answer m_file. */
    void setFileName(const QString& path) override { m_file = path; }

private:
    QString m_uvSetName;
    QString m_file;
};
