#include "render/terminal_frame.h"

#include "picture_fixture.h"

#include <string>

namespace {

// Paints the upper (rows 0-3) or lower (rows 4-7) half of a cell.
void paintHalf(int row, int column, bool lower, Pixel colour) {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) setPixel(column * 4 + x, row * 8 + (lower ? 4 : 0) + y, colour);
}

class Encoding : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        clearFb();
    }
};

constexpr int BACKGROUND_INDEX = 59;

} // namespace

// ---- to256 -------------------------------------------------------------------

TEST(To256, MapsColoursToThePalette) {
    struct Case {
        int r, g, b, index;
    };
    const Case cases[] = {
        // near-white
        {255, 255, 255, 231},
        {241, 241, 241, 231},
        {255, 255, 241, 231},
        // one channel at 240 is not near-white: the grey ramp takes it
        {240, 240, 240, 255},
        {239, 239, 239, 255},
        {241, 241, 240, 255},
        // greys: spread up to 7, the average picks the step
        {0, 0, 0, 16},
        {7, 7, 7, 16},
        {8, 8, 8, 232},
        {9, 9, 9, 232},
        {10, 10, 10, 233},
        {19, 19, 19, 233},
        {20, 20, 20, 234},
        {229, 229, 229, 254},
        {230, 230, 230, 255},
        {100, 100, 104, 242},
        {100, 100, 107, 242},
        {4, 4, 11, 16},
        // colours: a spread of 8 or more uses the 6 x 6 x 6 cube
        {100, 100, 108, 16 + 36 * 2 + 6 * 2 + 2},
        {26, 26, 46, 59},
        {0, 255, 0, 46},
        {255, 0, 0, 196},
        {0, 0, 255, 21},
        {250, 250, 200, 230},
        {241, 241, 200, 230},
        // cube level boundaries, one channel at a time
        {25, 0, 0, 16},
        {26, 0, 0, 52},
        {76, 0, 0, 52},
        {77, 0, 0, 88},
        {127, 0, 0, 88},
        {128, 0, 0, 124},
        {178, 0, 0, 124},
        {179, 0, 0, 160},
        {229, 0, 0, 160},
        {230, 0, 0, 196},
        {0, 25, 0, 16},
        {0, 26, 0, 22},
        {0, 0, 229, 20},
        {0, 0, 230, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to256(c.r, c.g, c.b), c.index) << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST(To256, EveryColourGivesAnIndexFrom16To255) {
    // The frame buffer is sized for indices of at most three digits.
    for (int r = 0; r < 256; r++)
        for (int g = 0; g < 256; g++)
            for (int b = 0; b < 256; b++) {
                int index = to256(r, g, b);
                if (index < 16 || index > 255)
                    FAIL() << r << "," << g << "," << b << " -> " << index;
            }
}

// ---- encodeFrame -------------------------------------------------------------

TEST_F(Encoding, BackgroundFrameIsThirtyRowsOfColouredSpaces) {
    std::string expected = "\x1b[H";
    for (int row = 0; row < 30; row++) {
        for (int cell = 0; cell < 80; cell++) expected += "\x1b[48;5;59m ";
        expected += "\x1b[0m\n";
    }
    EXPECT_TRUE(sameFrame(encodeFrame(), expected));
}

TEST_F(Encoding, TwoColourCellUsesTheHalfBlock) {
    paintHalf(0, 0, true, GREEN_PIXEL);
    std::string frame(encodeFrame());
    EXPECT_EQ(frame.substr(0, 3 + 23 + 11),
              "\x1b[H\x1b[38;5;59m\x1b[48;5;46m\xe2\x96\x80\x1b[48;5;59m ");
    Grid grid = gridOf(BACKGROUND_INDEX);
    grid[0][0] = {BACKGROUND_INDEX, 46};
    EXPECT_TRUE(sameFrame(frame, frameOf(grid)));
}

TEST_F(Encoding, HalfIsTheAverageOfItsSixteenPixels) {
    // Eight black and eight white pixels average to 127, a mid grey.
    for (int i = 0; i < 16; i++)
        setPixel(3 * 4 + i % 4, 2 * 8 + i / 4, i % 2 ? WHITE_PIXEL : Pixel{0, 0, 0, 255});
    Grid grid = gridOf(BACKGROUND_INDEX);
    grid[2][3] = {244, BACKGROUND_INDEX};
    EXPECT_TRUE(sameFrame(encodeFrame(), frameOf(grid)));
}

TEST_F(Encoding, EachPixelCountsForItsOwnCellAndHalf) {
    // One red pixel among fifteen of background turns its half to index 53.
    struct Case {
        int x, y;
        int row, column;
        bool lower;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false}, {1, 1, 0, 0, false},       {2, 2, 0, 0, false},
        {3, 3, 0, 0, false}, {4, 3, 0, 1, false},       {0, 4, 0, 0, true},
        {1, 5, 0, 0, true},  {2, 6, 0, 0, true},        {3, 7, 0, 0, true},
        {0, 8, 1, 0, false}, {316, 232, 29, 79, false}, {319, 239, 29, 79, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
        clearFb();
        setPixel(c.x, c.y, {255, 0, 0, 255});
        Grid grid = gridOf(BACKGROUND_INDEX);
        (c.lower ? grid[c.row][c.column].bottom : grid[c.row][c.column].top) = 53;
        EXPECT_TRUE(sameFrame(encodeFrame(), frameOf(grid)));
    }
}

TEST_F(Encoding, HalvesOutsideASmallerPictureFallBack) {
    // A 2 x 4 picture fills only the upper half of the first cell, and only
    // half of it: that half averages its 8 pixels, the lower half repeats the
    // upper one, and every other cell is black.
    STATE.fbWidth = 2;
    STATE.fbHeight = 4;
    for (int i = 0; i < 8; i++) setPixel(i % 2, i / 2, i % 2 ? WHITE_PIXEL : Pixel{0, 0, 0, 255});
    std::memset(FB + 8 * 4, 0xff, sizeof FB - 8 * 4); // the rest of FB is not in the picture
    Grid grid = gridOf(16);
    grid[0][0] = {244, 244};
    EXPECT_TRUE(sameFrame(encodeFrame(), frameOf(grid)));
}

TEST_F(Encoding, LongestFrameFitsTheBufferExactly) {
    // Every cell two-coloured with three-digit indices: 231 above, 255 below.
    for (int row = 0; row < 30; row++)
        for (int column = 0; column < 80; column++) {
            paintHalf(row, column, false, {250, 250, 250, 255});
            paintHalf(row, column, true, {235, 235, 235, 255});
        }
    Grid grid;
    for (auto& cells : grid) cells.fill({231, 255});
    std::string_view frame = encodeFrame();
    EXPECT_EQ(frame.size(), size_t(FRAME_BYTES_MAX));
    EXPECT_TRUE(sameFrame(frame, frameOf(grid)));
}

TEST_F(Encoding, PrintFrameWritesTheEncodedFrameToStandardOutput) {
    paintHalf(5, 7, false, GREEN_PIXEL);
    const std::string expected(encodeFrame());
    testing::internal::CaptureStdout();
    printFrame();
    EXPECT_TRUE(sameFrame(testing::internal::GetCapturedStdout(), expected));
}
