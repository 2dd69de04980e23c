#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Sample and fixture files shared by the FBX tests.
class FbxTestFiles
{
public:
    // Every FBX file of Debian's assimp-testmodels package.
    static QStringList samples();
    static QString sample(const QString& relativePath);
    static QByteArray read(const QString& path);
};
