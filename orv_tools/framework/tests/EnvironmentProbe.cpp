// Start-up as main runs it, for tests that need a process without an application object.
//   orv_environment_probe environment   prints what initEnvironment set, then logs test lines
//   orv_environment_probe resources     prints resourcesDirectory twice, around a replacement
#include "ApplicationEnvironment.h"
#include "GApplicationAddons.h"

#include <GLogServer.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>
#include <cstring>

namespace {
void print(const char* key, const QByteArray& value)
{
    std::printf("%s=%s\n", key, value.constData());
}

int environment(int argc, char** argv)
{
    // A width the set-up must replace, so the log lines show that it did.
    GLogServer::instance()->setFacilityWidth(10);
    GApplicationAddons::initEnvironment();
    print("QT_BEARER_POLL_TIMEOUT", qgetenv("QT_BEARER_POLL_TIMEOUT"));
    print("QML_BAD_GUI_RENDER_LOOP", qgetenv("QML_BAD_GUI_RENDER_LOOP"));
    print("QT_QUICK_BACKEND", qgetenv("QT_QUICK_BACKEND"));
    print("levelMask", QByteArray::number(GLogServer::levelMask()));
    print("allocationLimit", QByteArray::number(QImageReader::allocationLimit()));
    print("passThrough", QByteArray::number(QGuiApplication::highDpiScaleFactorRoundingPolicy()
                                            == Qt::HighDpiScaleFactorRoundingPolicy::PassThrough));
    print("desktopOpenGL", QByteArray::number(QCoreApplication::testAttribute(Qt::AA_UseDesktopOpenGL)));
    QGuiApplication app(argc, argv);
    print("icon", QByteArray::number(!applicationPixmap().isNull()));
    qWarning("libpng warning: iCCP: known incorrect sRGB profile");
    qWarning("Failed to load libssl/libcrypto.");
    qDebug("hidden debug line");
    qInfo("visible info line");
    return 0;
}

int resources(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(resourcesDirectory().path()));
    setResourcesDirectory(QStringLiteral("/replaced"));
    std::printf("%s\n", qPrintable(resourcesDirectory().path()));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "environment") == 0)
        return environment(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "resources") == 0)
        return resources(argc, argv);
    return 2;
}
