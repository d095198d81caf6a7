/*
 * Writes pictures as PNG files, reads them back and compares pixels, and checks the halving used
 * for mipmap levels. Pixels are rows from the top, with the channels of a pixel side by side, and
 * some tests poke single bytes by that layout. Tests that touch files work in a temporary folder
 * that the fixture makes and removes; the halving tests need no files and do without it. Failures
 * are expected as a false return, with a message in the case of reading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/Picture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so the tests here do not meet each other's files.
        dir = fs::temp_directory_path() / ("tw-image-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(PictureTest, PngKeepsEveryPixelAndTheTopRowFirst) {
    Picture picture = Picture::Filled(3, 2, Color::FromBytes(1, 2, 3));
    picture.pixels[0] = 255;  // top left red channel
    // A byte's index is (y * width + x) * channels + channel: for x = 2, y = 1 and green that is 5
    // * 3 + 1 = 16 of 18 bytes.
    picture.pixels[(1 * 3 + 2) * 3 + 1] = 128;  // bottom right green channel
    const std::string path = (dir / "out.png").string();
    ASSERT_TRUE(WritePng(path, picture));

    Picture back;
    std::string error;
    ASSERT_TRUE(ReadPicture(path, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.At(0, 0), Color::FromBytes(255, 2, 3));
    EXPECT_EQ(back.At(2, 1), Color::FromBytes(1, 128, 3));
    EXPECT_EQ(back.At(1, 1), Color::FromBytes(1, 2, 3));
}

TEST_F(PictureTest, RgbaPicturesAreWrittenAsRgb) {
    const Picture picture = Picture::Filled(2, 2, Color::FromBytes(9, 8, 7, 6), 4);
    const std::string path = (dir / "rgba.png").string();
    ASSERT_TRUE(WritePng(path, picture));
    Picture back;
    std::string error;
    ASSERT_TRUE(ReadPicture(path, back, error));
    EXPECT_EQ(back.At(1, 1), Color::FromBytes(9, 8, 7, 255));  // alpha dropped
}

// Mipmap levels: sizes halve down to one pixel, and each pixel is the rounded mean of the
// block it stands for, per channel (alpha too, so a half-covered edge fades by half).
TEST(PictureHalfSizeTest, HalvesTheSizeAndAveragesEachBlock) {
    struct Case {
        int width, height;
        std::vector<std::uint8_t> pixels;  // one channel
        int halfWidth, halfHeight;
        std::vector<std::uint8_t> half;
    };
    // For the 4 x 2 picture, the left block holds 10, 20, 10 and 20, and 60 / 4 = 15. For the 1 x
    // 4 one, 0 and 100 are each counted twice: 200 / 4 = 50. A side of one stays one and does not
    // halve to zero.
    const Case cases[] = {
        {2, 2, {0, 255, 255, 255}, 1, 1, {191}},            // 765 / 4, rounded
        {4, 2, {10, 20, 30, 40, 10, 20, 30, 40}, 2, 1, {15, 35}},
        {1, 4, {0, 100, 200, 200}, 1, 2, {50, 200}},        // a one-pixel side is read twice
        {3, 3, {9, 9, 90, 9, 9, 90, 90, 90, 90}, 1, 1, {9}},  // the odd last row and column stay out
        {1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Picture image;
        image.width = c.width;
        image.height = c.height;
        image.channels = 1;
        image.pixels = c.pixels;
        const Picture half = HalfSize(image);
        EXPECT_EQ(half.width, c.halfWidth);
        EXPECT_EQ(half.height, c.halfHeight);
        EXPECT_EQ(half.channels, 1);
        EXPECT_EQ(half.pixels, c.half);
    }
    // An empty picture stays empty; the lower limit of one pixel does not apply to it.
    EXPECT_TRUE(HalfSize(Picture{}).empty());
}

TEST(PictureHalfSizeTest, KeepsTheChannelsApart) {
    Picture image = Picture::Filled(2, 2, Color::FromBytes(200, 0, 100, 255), 4);
    // Byte 3 is the alpha of the top left pixel. The mean alpha is 3 * 255 / 4 = 191.25, so 191,
    // while the colours, equal in all four pixels, must come out unchanged.
    image.pixels[3] = 0;  // one clear pixel of four
    const Picture half = HalfSize(image);
    ASSERT_EQ(half.pixels.size(), 4u);
    EXPECT_EQ(half.At(0, 0), Color::FromBytes(200, 0, 100, 191));
}

// A screenshot lands in the cache folder under a fixed name; a link planted there is
// replaced, never written through.
TEST_F(PictureTest, APictureIsNeverWrittenThroughALink) {
    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "precious";
    for (const char* planted : {"deathcam.png", "deathcam.png.tmp"}) {
        SCOPED_TRACE(planted);
        // Both names are freed first, since the pass before leaves its picture behind and
        // create_symlink fails on a name that exists. Removing a link leaves its target alone.
        fs::remove(dir / "deathcam.png");
        fs::remove(dir / "deathcam.png.tmp");
        fs::create_symlink(victim, dir / planted);
        ASSERT_TRUE(WritePng((dir / "deathcam.png").string(), Picture::Filled(2, 2, Color::White())));
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
        // This also holds when there is no file at all, so the read below is needed to show that a
        // real picture took the link's place.
        EXPECT_FALSE(fs::is_symlink(dir / "deathcam.png"));
        Picture back;
        std::string error;
        EXPECT_TRUE(ReadPicture((dir / "deathcam.png").string(), back, error)) << error;
    }
}

TEST_F(PictureTest, WriteAndReadFailuresAreReportedNotFatal) {
    const Picture picture = Picture::Filled(2, 2, Color::White());
    // WritePng does not create the missing folder; it returns false.
    EXPECT_FALSE(WritePng((dir / "missing-folder" / "x.png").string(), picture));
    EXPECT_FALSE(WritePng((dir / "empty.png").string(), Picture{}));
    std::ofstream((dir / "junk.png").string()) << "not a picture";
    Picture back;
    std::string error;
    EXPECT_FALSE(ReadPicture((dir / "junk.png").string(), back, error));
    EXPECT_NE(error.find("junk.png"), std::string::npos);
}

}  // namespace
}  // namespace tw
