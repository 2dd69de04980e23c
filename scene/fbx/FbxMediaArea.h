#pragma once

#include <QString>

// One process's folder for extracted embedded media: made under a parent folder as
// "<prefix>XXXXXX" (mode 0700, a name no one had), locked while the object lives and removed
// with it. A process killed before it could remove its area leaves a folder that no one holds;
// making an area removes the ones of the same user, and only those: a real folder (not a link)
// of the name pattern, owned by the user, private, marked as an area, and not held by anyone.
class FbxMediaArea
{
public:
    FbxMediaArea(const QString& parentFolder, const QString& prefix);
    ~FbxMediaArea();
    FbxMediaArea(const FbxMediaArea&) = delete;
    FbxMediaArea& operator=(const FbxMediaArea&) = delete;

    // Empty when the area could not be made.
    QString path() const { return m_path; }

    // The file inside an area that tells it from a user's folder of a similar name; it is made
    // only once the area is locked, so a folder showing it and held by no one is abandoned.
    static const char* const markerName;

private:
    static void removeAbandoned(const QString& parentFolder, const QString& prefix);

    QString m_path;
    // The area's own folder, opened and locked (flock) for the object's life; the lock goes with
    // the process however it ends.
    int m_lock = -1;
};
