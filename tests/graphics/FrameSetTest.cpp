/*
 * Tests a set of images that is loaded from a resource or a file and draws one of them into the
 * back buffer. The set keeps a current frame: loading leaves it on the last one, and asking for a
 * frame or drawing one by index moves it. Damaged files, failed loads and empty sets are covered
 * as well.
 */
#include "graphics/FrameSet.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace velsker;
using velsker::test::HeapBytes;
using velsker::test::TagHex;

namespace {

std::string writeTempFile(const std::string& name, const HeapBytes& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / ("velsker-test-" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.span().data()), static_cast<std::streamsize>(bytes.span().size()));
    return path.string();
}

} // namespace

TEST(FrameSet, LoadsTheDigitsWithTheLastFrameCurrent)
{
    FrameSet digits;
    ASSERT_TRUE(digits.load(280));
    ASSERT_EQ(digits.frameCount(), 10);
    EXPECT_EQ(digits.currentIndex(), 9);
    EXPECT_EQ(digits.current()->width(), 12);
    EXPECT_EQ(digits.current()->height(), 15);
    EXPECT_TRUE(digits.current()->hasCollisionMasks());

    Image* first = digits.frameAt(0);
    // The pointers are compared, so this is the same image and not a copy; the current index
    // follows to 0.
    EXPECT_EQ(digits.frameAt(10), first); // beyond the last frame: frame 0
    EXPECT_EQ(digits.currentIndex(), 0);
}

TEST(FrameSet, AFrameWithoutItsTagLeavesTheRestAsPlainImages)
{
    // Count 3; the first frame is 2 x 1; then bytes that are no frame.
    const HeapBytes bytes = HeapBytes::fromHex(std::string("00 03 ") + std::string(TagHex) +
        " 00 02 00 01 09 05 06   58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58");
    FrameSet set;
    ASSERT_TRUE(set.load(writeTempFile("broken-set", bytes)));
    ASSERT_EQ(set.frameCount(), 3);
    EXPECT_EQ(set.frameAt(0)->width(), 2);
    EXPECT_EQ(set.frameAt(0)->row(0)[1], 6);
    // Once a tag is missing, the remaining frames keep the 16 x 16 size that a new Image has, and
    // the set still loads with its full count.
    EXPECT_EQ(set.frameAt(1)->width(), 16);
    EXPECT_EQ(set.frameAt(2)->height(), 16);
}

TEST(FrameSet, ACountBeyondTheDataIsCut)
{
    // The count claims 65535 frames, but only 14 bytes follow. The smallest frame takes 13, so
    // there is room for one.
    const HeapBytes bytes = HeapBytes::fromHex(std::string("FF FF ") + std::string(TagHex) + " 00 01 00 01 09 05");
    FrameSet set;
    ASSERT_TRUE(set.load(writeTempFile("huge-count", bytes)));
    EXPECT_EQ(set.frameCount(), 1);
}

TEST(FrameSet, AFailedLoadKeepsTheFramesAndAReloadReplacesThem)
{
    FrameSet set;
    ASSERT_TRUE(set.load(282));
    EXPECT_EQ(set.frameCount(), 9);
    // The old frames must survive this, so they may be replaced only once the new data has been
    // opened.
    EXPECT_FALSE(set.load("/nonexistent/velsker/frames"));
    EXPECT_EQ(set.frameCount(), 9);
    ASSERT_TRUE(set.load(280));
    EXPECT_EQ(set.frameCount(), 10);
}

TEST(FrameSet, DrawingAnEmptySetDrawsNothing)
{
    Image target;
    target.create(20, 20);
    // The back buffer is a shared pointer to a local image, so it has to be reset before the image
    // goes out of scope.
    Image::setBackBuffer(&target);
    FrameSet empty;
    empty.draw(0, 0);
    // Index 3 does not exist, and with no frame 0 to fall back on nothing may be drawn.
    empty.drawFrame(0, 0, 3);
    EXPECT_EQ(empty.current(), nullptr);
    EXPECT_EQ(target.row(0)[0], 0);

    FrameSet digits;
    ASSERT_TRUE(digits.load(280));
    digits.drawFrame(2, 3, 1);
    EXPECT_EQ(digits.currentIndex(), 1);
    // Drawn at x 2 and y 3, the frame's top left pixel lands in row 3, column 2.
    EXPECT_EQ(target.row(3)[2], digits.current()->row(0)[0]);
    Image::setBackBuffer(nullptr);
}
