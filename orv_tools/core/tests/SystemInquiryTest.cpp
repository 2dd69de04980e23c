#include "SystemInquiry.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInquiry, roundsToWholeGigabytes)
{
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
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemFree: 5 kB\nMemTotal: 2048 kB"), 2048);
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemFree: 5 kB\n"), 0);
    EXPECT_EQ(SystemInquiry::memTotalKilobytes("MemTotal: lots\n"), 0);
}

TEST(SystemInquiry, hostAnswerIsWholeGigabytes)
{
    const int megabytes = SystemInquiry::instance()->physicalMemory();
    EXPECT_GE(megabytes, 0);
    EXPECT_EQ(megabytes % 1024, 0);
    EXPECT_EQ(SystemInquiry::instance(), SystemInquiry::instance());
}

} // namespace
