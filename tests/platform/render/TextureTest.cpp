#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

struct DownsampleCase {
    const char* name;
    int width;
    int height;
    std::vector<int> source;  // one channel, copied to all four
    int targetWidth;
    int targetHeight;
    std::vector<int> expected;
};

class DownsampleTest : public ::testing::TestWithParam<DownsampleCase> {};

// Every level averages 2 x 2 blocks of the one above, rounding to nearest; a side of one
// pixel stays one, an odd side drops its last row or column.
TEST_P(DownsampleTest, AveragesBlocks) {
    const DownsampleCase& c = GetParam();
    std::vector<uint8_t> source;
    for (int v : c.source) {
        for (int k = 0; k < 4; ++k) {
            source.push_back(static_cast<uint8_t>(k == 3 ? 255 - v : v));
        }
    }
    const size_t pixels = static_cast<size_t>(c.targetWidth) * c.targetHeight;
    std::vector<uint8_t> target(pixels * 4 + 4, 77);  // one pixel more: nothing written past
    Texture::Downsample(source.data(), c.width, c.height, target.data());
    for (size_t i = 0; i < pixels; ++i) {
        EXPECT_EQ(target[i * 4], c.expected[i]) << "pixel " << i;
        EXPECT_EQ(target[i * 4 + 3], 255 - c.expected[i]) << "alpha of pixel " << i;
    }
    EXPECT_EQ(target[pixels * 4], 77);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DownsampleTest,
    ::testing::Values(
        DownsampleCase{"Square", 2, 2, {0, 100, 200, 1}, 1, 1, {75}},
        DownsampleCase{"RoundsToNearest", 2, 2, {1, 1, 1, 2}, 1, 1, {1}},
        DownsampleCase{"Wide", 4, 2, {0, 40, 80, 120, 8, 48, 88, 128}, 2, 1, {24, 104}},
        DownsampleCase{"OneRow", 4, 1, {10, 30, 200, 100}, 2, 1, {20, 150}},
        DownsampleCase{"OneColumn", 1, 2, {10, 30}, 1, 1, {20}},
        DownsampleCase{"OddSides", 3, 3, {0, 4, 99, 8, 12, 99, 99, 99, 99}, 1, 1, {6}}),
    [](const ::testing::TestParamInfo<DownsampleCase>& info) { return info.param.name; });

TEST(TextureTest, MipChainBytesCountEveryLevelBelowTheImage) {
    EXPECT_EQ(Texture::MipChainBytes(1, 1), 0u);
    EXPECT_EQ(Texture::MipChainBytes(4, 4), (4u + 1u) * 4u);
    EXPECT_EQ(Texture::MipChainBytes(33, 17), (16u * 8 + 8 * 4 + 4 * 2 + 2 * 1 + 1) * 4u);
    EXPECT_EQ(Texture::MipChainBytes(1, 8), (4u + 2u + 1u) * 4u);
}

}  // namespace
}  // namespace engine
