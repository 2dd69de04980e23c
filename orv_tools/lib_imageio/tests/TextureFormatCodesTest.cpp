/*
 * Pins the numbers that the texture code tables give for OpenGL, Vulkan and ASTC blocks, and the
 * messages for codes they do not cover. The first test compares single entries, the second catches
 * the Error of each refused call through errorOf. The values end up in texture files that other
 * programs read, so a changed number here is a change of the format written.
 */
#include "Error.h"
#include "TextureFormatCodes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QtUniversalImageLoader;

namespace {

// Returns the bare message, without a file name. A call that does not throw gives "no error",
// which then fails the comparison.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

TEST(TextureFormatCodes, mapToTheNumbersOfOpenGlVulkanAndLibktx)
{
    EXPECT_EQ(toGlFormat(2), 0x8C43);
    EXPECT_EQ(toVkFormat(0), 41);
    EXPECT_EQ(toAstcBlockDimension(18), 9);
    EXPECT_EQ(toAstcBlockDimension(19), 7);
    // The same block size has two codes, 0x20 apart: colour space 2 selects the sRGB one, 1 the
    // other.
    EXPECT_EQ(toGlAstcFormat(24, 1), 0x93BD);
    EXPECT_EQ(toGlAstcFormat(24, 2), 0x93DD);
    EXPECT_EQ(etcGlFormat(8, 0), 0x8D64);
    EXPECT_EQ(etcGlFormat(8, 2), 0x8D64);
    EXPECT_EQ(etcGlFormat(10, 2), 0x9279);
    EXPECT_EQ(etcVkFormat(9, 1), 147);
    EXPECT_EQ(astcHeaderBlockSize(20), QSize(10, 6));
    EXPECT_EQ(astcVkFormatForBlock(12, 12), 184);
    EXPECT_EQ(astcVkFormatForBlock(8, 8), 172);
}

TEST(TextureFormatCodes, refuseCodesOutsideTheirTables)
{
    // Several of these lie just past a table's end: 24 is accepted above as an ASTC code, 25 is
    // refused here, with a text that depends on the colour space.
    EXPECT_EQ(errorOf([] { toGlFormat(3); }), "Unknown PixelFormatOpenGL in toGlFormat");
    EXPECT_EQ(errorOf([] { toVkFormat(-1); }), "Unknown PixelFormatOpenGL in toVkFormat");
    EXPECT_EQ(errorOf([] { toAstcBlockDimension(10); }), "Unknown ASTC block dimension in toAstcBlockDimension");
    EXPECT_EQ(errorOf([] { toGlAstcFormat(25, 2); }), "Unknown ASTC block dimension in toGlAstcFormat (SRGB)");
    EXPECT_EQ(errorOf([] { toGlAstcFormat(25, 0); }), "Unknown ASTC block dimension in toGlAstcFormat");
    EXPECT_EQ(errorOf([] { etcGlFormat(11, 0); }), "Unsupported ETC format for KTX1");
    EXPECT_EQ(errorOf([] { etcVkFormat(8, 2); }), "ETC1 is not supported in KTX2 (no VkFormat available)");
    EXPECT_EQ(errorOf([] { astcHeaderBlockSize(0); }), "Unsupported ASTC block dimension in AstcFileWriter");
    EXPECT_EQ(errorOf([] { astcVkFormatForBlock(4, 5); }), "Unsupported ASTC block dimensions: 4x5");
    EXPECT_EQ(errorOf([] { pvrtcGlFormat(26, 2); }), "Unsupported PVRTC format for KTX1");
    EXPECT_EQ(errorOf([] { pvrtcVkFormat(33, 1); }), "Unsupported PVRTC format for KTX2");
}

} // namespace
