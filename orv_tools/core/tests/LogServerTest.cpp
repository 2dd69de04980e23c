#include "GLogServer.h"

#include <QMap>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Outer
{
    struct Inner
    {
        static const char* signature() { return Q_FUNC_INFO; }
    };
    template <typename T>
    const QList<T>* lookUp(const QMap<QString, T>&, int) const
    {
        return reinterpret_cast<const QList<T>*>(Q_FUNC_INFO);
    }
};

const char* freeFunctionSignature()
{
    return Q_FUNC_INFO;
}

TEST(GLogServer, facilityNameKeepsClassAndMethodOfACompilerSignature)
{
    const QMap<QString, int> map;
    const struct
    {
        const char* facility;
        QString name;
    } cases[] = {
        {Outer::Inner::signature(), "Inner::signature"},
        {reinterpret_cast<const char*>(Outer().lookUp(map, 1)), "Outer::lookUp"},
        {freeFunctionSignature(), "{anonymous}::freeFunctionSignature"},
        {"void __cdecl Logger::throwError(class SceneNode *,const class QString &)", "Logger::throwError"},
        {"std::map<int, int> a::b::C::get(int) const", "C::get"},
        {"PolyMerger", "PolyMerger"},
        {"FreeList::placeSprite", "FreeList::placeSprite"},
        {"main()", "main"},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLogServer::facilityName(c.facility), c.name) << (c.facility ? c.facility : "null");
}

TEST(GLogServer, isEnabledRecordsTheFacilityAndFallsBackToParents)
{
    GLogServer* server = GLogServer::instance();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->isEnabled("void Unmasked::run(int)", GLogServer::Debug));
    EXPECT_TRUE(server->knownFacilities().contains("Unmasked::run"));

    server->setFacilityMask("MeshFbx", GLogServer::Warning);
    EXPECT_FALSE(server->isEnabled("MeshFbx::load", GLogServer::Debug));
    EXPECT_TRUE(server->isEnabled("MeshFbx::load", GLogServer::Warning));
    EXPECT_TRUE(server->isEnabled("MeshFbxReader", GLogServer::Debug));
    EXPECT_TRUE(server->isEnabled("MeshFbx::load", GLogServer::Fatal));

    server->setFacilityMask("tree/a", 0);
    EXPECT_FALSE(server->isEnabled("tree/a/b/c", GLogServer::Information));
    EXPECT_TRUE(server->isEnabled("tree/b/c", GLogServer::Information));
    server->setFacilityMask("/lead", 0);
    EXPECT_FALSE(server->isEnabled("/lead/x", GLogServer::Information));

    EXPECT_EQ(server->facilityMask("MeshFbx"), GLogServer::Warning);
    EXPECT_EQ(server->facilityMask("MeshFbx::load"), GLogServer::AllLevels);
}

TEST(GLogServer, rootMaskAppliesToFacilitiesWithoutEntries)
{
    GLogServer* server = GLogServer::instance();
    server->setFacilityMask("Own", GLogServer::Debug);
    server->setFacilityMask("/", 0);
    const bool other = server->isEnabled("Other::x", GLogServer::Warning);
    const bool leadingSlash = server->isEnabled("/x", GLogServer::Warning);
    const bool own = server->isEnabled("Own::x", GLogServer::Debug);
    const bool fatal = server->isEnabled("Other::x", GLogServer::Fatal);
    server->setFacilityMask("/", GLogServer::AllLevels);
    EXPECT_FALSE(other);
    EXPECT_FALSE(leadingSlash);
    EXPECT_TRUE(own);
    EXPECT_TRUE(fatal);
}

} // namespace
