/*
 * Feeds fixed text, numbers and folders to the static helpers behind the system facts, then asks
 * the shared object about the machine that runs the tests. The helper cases give the same result
 * on each host, as their input comes in as arguments. The host cases go through
 * SystemInquiry::instance() and assert only loose facts, such as whole gigabytes or a name that is
 * not empty. The last test swaps the shared object and installs a SystemInquiryLinux again, so
 * that tests running after it do not see the fixed one.
 */
#include "SystemInquiry.h"
#include "SystemInquiryLinux.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInquiry, roundsToWholeGigabytes)
{
    // Input is in kB and the answer in MB, yet each expected answer is a multiple of 1024, because
    // the rounding is to gigabytes. 7.6 GB becomes 8 * 1024 = 8192, and 7 GB plus 511 MB is about
    // 7.499 GB and becomes 7168.
    const struct
    {
        qint64 kilobytes;
        int megabytes;
    } cases[] = {
        {16LL * 1024 * 1024, 16 * 1024},            // exactly a power of two stays
        {16LL * 1024 * 1024 - 300000, 16 * 1024},   // just under 16 GB
        {qint64(7.6 * 1024 * 1024), 8 * 1024},
        {(7LL * 1024 + 511) * 1024, 7 * 1024},      // just under half a GB above 7
        {(7LL * 1024 + 512) * 1024, 8 * 1024},      // half away from zero
        {1023, 0},
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemInquiry::roundedMegabytes(c.kilobytes), c.megabytes) << c.kilobytes;
}

TEST(SystemInquiry, readsMemTotalFromMeminfo)
{
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemTotal:       16303412 kB\nMemFree:         1 kB\n"), 16303412);
    // The line may come after others and may end without a line break.
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemFree: 5 kB\nMemTotal: 2048 kB"), 2048);
    // A missing line and a value that is no number both give 0 rather than an error.
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemFree: 5 kB\n"), 0);
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemTotal: lots\n"), 0);
}

TEST(SystemInquiry, hostAnswerIsWholeGigabytes)
{
    const int megabytes = SystemInquiry::instance()->physicalMemory();
    // 0 passes as well, since the parser gives 0 when it finds no total.
    EXPECT_GE(megabytes, 0);
    EXPECT_EQ(megabytes % 1024, 0);
    // Two calls must return the same pointer, not two equal objects.
    EXPECT_EQ(SystemInquiry::instance(), SystemInquiry::instance());
}

TEST(SystemInquiry, windowsElevenIsTenWithBuild22000OrLater)
{
    // Both sides of the limit are covered: build 21999 is still "10" and 22000 is "11". The row
    // 10.1 with build 22000 shows that the minor version must be 0 too.
    const struct
    {
        int major, minor, micro;
        const char* mainVersion;
    } cases[] = {
        {10, 0, 19045, "10"},
        {10, 0, 21999, "10"},
        {10, 0, 22000, "11"},
        {10, 0, 26100, "11"},
        {10, 1, 22000, "10"},
        {6, 3, 9600, "6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemInquiry::windowsMainVersion(c.major, c.minor, c.micro), c.mainVersion) << c.micro;
}

TEST(SystemInquiry, cpuNameIsTheFirstTrimmedModelName)
{
    // The "model" line stands before "model name", so a search for the bare prefix would return
    // 158. The padded value checks the trimming and the second processor checks that the first
    // name wins.
    const QByteArray cpuinfo = "processor\t: 0\n"
                               "vendor_id\t: GenuineIntel\n"
                               "model\t\t: 158\n"
                               "model name\t:   Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz  \n"
                               "\n"
                               "processor\t: 1\n"
                               "model name\t: Second\n";
    EXPECT_EQ(SystemInquiryLinux::cpuNameFromCpuinfo(cpuinfo), "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(SystemInquiryLinux::cpuNameFromCpuinfo("processor\t: 0\nBogoMIPS\t: 48.00\n"), "");
    EXPECT_EQ(SystemInquiryLinux::cpuNameFromCpuinfo(""), "");
}

TEST(SystemInquiry, cpuVendorIsTheFirstVendorIdInLowerCase)
{
    // The second row has a space instead of a tab before the colon, and the third has no vendor_id
    // line, which gives an empty vendor.
    const struct
    {
        QByteArray cpuinfo;
        QString vendor;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nprocessor\t: 1\nvendor_id\t: Other\n", "genuineintel"},
        {"vendor_id : AuthenticAMD\n", "authenticamd"},
        {"processor\t: 0\nCPU implementer\t: 0x41\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemInquiryLinux::cpuVendorFromCpuinfo(c.cpuinfo), c.vendor) << c.cpuinfo.constData();
}

// A fake /sys/class/power_supply: each supply a folder with "type" and, for batteries, "scope".
TEST(SystemInquiry, formFactorFollowsTheSystemBattery)
{
    // A battery without a scope, or with the scope System, makes a laptop. The scope Device marks
    // the battery of a peripheral, which must not turn a desktop into a laptop.
    const struct
    {
        const char* name;
        QList<QPair<QString, QString>> supplies; // folder, "type[/scope]"
        const char* formFactor;
    } cases[] = {
        {"battery", {{"AC", "Mains"}, {"BAT0", "Battery"}}, "laptop"},
        {"mains only", {{"AC", "Mains"}}, "desktop"},
        {"empty folder", {}, "desktop"},
        {"device battery", {{"hidpp_battery_0", "Battery/Device"}}, "desktop"},
        {"system-scoped battery", {{"BAT1", "Battery/System"}}, "laptop"},
    };
    for (const auto& c : cases) {
        // A new folder for each row, deleted at the end of the pass, keeps supplies of one case
        // out of the next.
        QTemporaryDir dir;
        for (const auto& [folder, kind] : c.supplies) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
            // "Battery/Device" gives two parts, while "Mains" gives one and therefore no scope
            // file.
            const QStringList parts = kind.split('/');
            // Both files are local to this inner loop: their destructors flush and close them
            // before the folder is read below.
            QFile type(dir.filePath(folder + "/type"));
            ASSERT_TRUE(type.open(QIODevice::WriteOnly));
            // Files in sysfs end with a line break, so the reader has to cope with one here too.
            type.write(parts[0].toUtf8() + "\n");
            if (parts.size() > 1) {
                QFile scope(dir.filePath(folder + "/scope"));
                ASSERT_TRUE(scope.open(QIODevice::WriteOnly));
                scope.write(parts[1].toUtf8() + "\n");
            }
        }
        EXPECT_EQ(SystemInquiryLinux::formFactorFromPowerSupplies(dir.path()), c.formFactor) << c.name;
    }
    // A folder that does not exist gives "unknown", unlike an existing empty one, which gives
    // "desktop".
    QTemporaryDir dir;
    EXPECT_EQ(SystemInquiryLinux::formFactorFromPowerSupplies(dir.filePath("missing")), "unknown");
}

TEST(SystemInquiry, mainVersionIsTheLeadingNumber)
{
    EXPECT_EQ(SystemInquiryLinux::mainVersion("12"), "12");
    EXPECT_EQ(SystemInquiryLinux::mainVersion("22.04"), "22");
    // Text without a leading number comes back whole.
    EXPECT_EQ(SystemInquiryLinux::mainVersion("rolling"), "rolling");
    EXPECT_EQ(SystemInquiryLinux::mainVersion(""), "");
}

TEST(SystemInquiry, hostAnswersAreFilled)
{
    const SystemInquiry* inquiry = SystemInquiry::instance();
    EXPECT_EQ(inquiry->osName(), "Linux");
    EXPECT_EQ(inquiry->osDescription(), "Linux " + inquiry->osVersion());
    EXPECT_FALSE(inquiry->userName().isEmpty());
    EXPECT_FALSE(inquiry->computerName().isEmpty());
    const QString formFactor = inquiry->formFactor();
    // "unknown" is allowed because a host, such as a container, may have no power supply folder.
    EXPECT_TRUE(formFactor == "desktop" || formFactor == "laptop" || formFactor == "unknown") << formFactor.toStdString();
}

// Overrides a single answer with a constant, so the test can tell this object from the host's own.
class FixedInquiry : public SystemInquiryLinux
{
public:
    int physicalMemory() const override { return 4096; }
};

TEST(SystemInquiry, setInstanceReplacesTheProcessWideObject)
{
    SystemInquiry::setInstance(new FixedInquiry);
    EXPECT_EQ(SystemInquiry::instance()->physicalMemory(), 4096);
    // Puts a host inquiry back; without it the fixed 4096 would stay for the rest of the process.
    SystemInquiry::setInstance(new SystemInquiryLinux);
    EXPECT_EQ(SystemInquiry::instance()->physicalMemory() % 1024, 0);
}

} // namespace
