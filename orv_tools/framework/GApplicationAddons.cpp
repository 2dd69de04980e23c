/*
 * Sets up the parts of an application object that need no window. A static step first prepares
 * process-wide Qt and log settings; the constructor later creates the plain association handler
 * and asks the registry for the URL provider, so a replacement provider must be registered before
 * construction.
 */
#include "GApplicationAddons.h"

#include "DependencyRegistry.h"
#include "GFileAssociationHandler.h"

#include <GLogServer.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkProxyFactory>

const QString GApplicationAddons::urlProviderKey = QStringLiteral("GApplication::UrlProvider");

GApplicationAddons::GApplicationAddons(bool /*useNativeAssociationHandler*/, const QString& applicationName,
                                       const QString& productCode)
    : m_associationHandler(std::make_unique<GFileAssociationHandler>()),
      m_urlProvider(DependencyRegistry::instance().create<GUrlProvider, QString>(urlProviderKey, applicationName)),
      m_productCode(productCode)
{
    // Applies to the whole process: Qt connections without a proxy of their own follow the
    // system's settings.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

GApplicationAddons::~GApplicationAddons() = default;

void GApplicationAddons::setAssociationHandler(std::unique_ptr<GFileAssociationHandler> handler)
{
    // The previous handler is destroyed here, so pointers obtained earlier from
    // associationHandler() become invalid.
    m_associationHandler = std::move(handler);
}

void GApplicationAddons::initEnvironment()
{
    // Ten days: Qt's network layer then never polls the bearer in the background.
    qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(864000000));
    qputenv("QML_BAD_GUI_RENDER_LOOP", "yes");
    qputenv("QT_QUICK_BACKEND", "software");
    // Qt requires this before the QGuiApplication exists; PassThrough keeps a fractional scale
    // such as 1.5 unrounded.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, false);
    // Megabytes of decoded image data; textures are large.
    QImageReader::setAllocationLimit(1024);

    GLogServer::setLevelMask(GLogServer::Warning | GLogServer::Critical | GLogServer::Information);
    GLogServer* log = GLogServer::instance();
    log->setFacilityWidth(32);
    log->addSuppressedMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    log->addSuppressedMessage(QStringLiteral("Failed to load libssl/libcrypto."));
    qInstallMessageHandler(qtMessageHandler);

    Q_INIT_RESOURCE(orv_resources);
}
