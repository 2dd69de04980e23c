/*
 * Gives a path a type of its own, so that overloads and QVariant can tell it from plain text, and
 * leaves every comparison to QString.
 */
#pragma once

#include <QMetaType>
#include <QString>

class QDataStream;
class QDebug;

// A file or folder path as the user gave it; compared exactly, without normalisation.
class GFileName
{
public:
    GFileName() = default;
    // Not explicit, so a QString converts by itself wherever a GFileName is expected.
    GFileName(const QString& path) : m_path(path) {}

    QString path() const { return m_path; }

    friend bool operator==(const GFileName& a, const GFileName& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const GFileName& a, const GFileName& b) { return a.m_path != b.m_path; }
    // QString orders by character code, so "B" sorts before "a".
    friend bool operator<(const GFileName& a, const GFileName& b) { return a.m_path < b.m_path; }

private:
    QString m_path;
};

QDataStream& operator<<(QDataStream& stream, const GFileName& fileName);
QDataStream& operator>>(QDataStream& stream, GFileName& fileName);
QDebug operator<<(QDebug debug, const GFileName& fileName);

Q_DECLARE_METATYPE(GFileName)
