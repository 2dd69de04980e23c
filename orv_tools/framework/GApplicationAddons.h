#pragma once

#include "GUrlProvider.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

class GFileAssociationHandler;

// The framework part of the application object that needs no window: the file-association
// handler, the shared URL provider, the product code and the flags the online services read.
class GApplicationAddons
{
public:
    // The key under which main may register another URL provider class.
    static const QString urlProviderKey;

    // The flag asks for the platform's own file-association handler; this platform has none,
    // so the plain one serves either way.
    GApplicationAddons(bool useNativeAssociationHandler, const QString& applicationName, const QString& productCode);
    virtual ~GApplicationAddons();

    GFileAssociationHandler* associationHandler() const { return m_associationHandler.get(); }
    // A desktop's own handler in place of the plain one; set before any type is registered.
    void setAssociationHandler(std::unique_ptr<GFileAssociationHandler> handler);
    QSharedPointer<GUrlProvider> urlProvider() const { return m_urlProvider; }
    QString productCode() const { return m_productCode; }
    bool trackingEnabled() const { return m_trackingEnabled; }
    void setTrackingEnabled(bool on) { m_trackingEnabled = on; }
    bool crashReportMode() const { return m_crashReportMode; }
    void setCrashReportMode(bool on) { m_crashReportMode = on; }

    // main's very first step, before the application object exists: Qt's environment
    // variables and start-up attributes, the image size limit, the log's defaults and the
    // compiled-in resources.
    static void initEnvironment();

private:
    std::unique_ptr<GFileAssociationHandler> m_associationHandler;
    QSharedPointer<GUrlProvider> m_urlProvider;
    bool m_crashReportMode = false;
    QString m_productCode;
    bool m_trackingEnabled = true;
};
