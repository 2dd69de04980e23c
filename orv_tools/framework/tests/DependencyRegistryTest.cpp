/*
 * Checks that a registry builds the type registered under a string key and falls back to the
 * interface itself when no entry fits. Two providers differ only in their base address, so the
 * address in a built URL tells which class was created. The last test goes through the
 * process-wide registry that the application add-ons read, so its steps depend on their order.
 */
#include "DependencyRegistry.h"
#include "GApplicationAddons.h"
#include "GFileAssociationHandler.h"
#include "GUrlProvider.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class MovedProvider : public GUrlProvider
{
public:
    using GUrlProvider::GUrlProvider;
    QString apiBaseUrl() const override { return QStringLiteral("https://moved.test"); }
};

class OtherProvider : public GUrlProvider
{
public:
    using GUrlProvider::GUrlProvider;
    QString apiBaseUrl() const override { return QStringLiteral("https://other.test"); }
};

QString apiOf(const QSharedPointer<GUrlProvider>& provider)
{
    // The query is cut off so that only the base address and the path are compared.
    return provider->feedbackApiUrl().adjusted(QUrl::RemoveQuery).toString();
}

TEST(DependencyRegistry, createFallsBackToTheInterfaceAndALaterRegistrationWins)
{
    DependencyRegistry registry;
    const QString key = QStringLiteral("GApplication::UrlProvider");
    // Nothing is registered under the key yet. typeid on the dereferenced pointer gives the
    // dynamic type, so a subclass would be noticed here.
    EXPECT_EQ(typeid(*registry.create<GUrlProvider, QString>(key, "App")), typeid(GUrlProvider));

    registry.registerType<GUrlProvider, MovedProvider, QString>(key);
    EXPECT_EQ(apiOf(registry.create<GUrlProvider, QString>(key, "App")), "https://moved.test/api/feedback");

    registry.registerType<GUrlProvider, OtherProvider, QString>(key);
    EXPECT_EQ(apiOf(registry.create<GUrlProvider, QString>(key, "App")), "https://other.test/api/feedback");

    // An entry made for another argument type does not serve: the interface steps in.
    registry.registerType<GUrlProvider, MovedProvider, QString>(QStringLiteral("other"));
    // Name adds nothing to QString but is a distinct type, which is enough for the entry
    // registered with QString not to match.
    struct Name : QString
    {
        using QString::QString;
    };
    EXPECT_EQ(typeid(*registry.create<GUrlProvider, Name>(QStringLiteral("other"), Name("App"))), typeid(GUrlProvider));
}

TEST(DependencyRegistry, typeKeyNamesTheConcreteType)
{
    EXPECT_NE(DependencyRegistry::typeKey<MovedProvider>(), DependencyRegistry::typeKey<OtherProvider>());
    EXPECT_EQ(DependencyRegistry::typeKey<MovedProvider>(), DependencyRegistry::typeKey<MovedProvider>());
}

TEST(ApplicationAddons, urlProviderComesFromTheRegistryWithAFallback)
{
    {
        // This block has to run before the registration below, while the shared registry still
        // lacks an entry for the key.
        GApplicationAddons addons(true, "Orvanta", "ovx");
        EXPECT_EQ(apiOf(addons.urlProvider()), "https://api.orvanta.org/api/feedback");
        EXPECT_EQ(addons.productCode(), "ovx");
        EXPECT_TRUE(addons.trackingEnabled());
        EXPECT_FALSE(addons.crashReportMode());
        ASSERT_NE(addons.associationHandler(), nullptr);
        EXPECT_FALSE(addons.associationHandler()->nativeEventFilter("xcb_generic_event_t", nullptr, nullptr));
    }
    // The entry goes into the shared instance and is not taken out again, so code that runs later
    // in this process and reads this key gets MovedProvider.
    DependencyRegistry::instance().registerType<GUrlProvider, MovedProvider, QString>(GApplicationAddons::urlProviderKey);
    GApplicationAddons addons(false, "Orvanta", "ovx");
    EXPECT_EQ(apiOf(addons.urlProvider()), "https://moved.test/api/feedback");
    EXPECT_EQ(addons.urlProvider()->redirectUrl("x", {}).query().contains("p=Orvanta"), true);
}

} // namespace
