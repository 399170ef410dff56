// The encoder takes short cuts: a row of 80 cells of one colour is sent
// without looking at each cell, a cell of one colour without averaging its
// halves, a colour just looked up is not looked up again. Each picture here
// is encoded as well by the plain rule, every half averaged and every cell
// formatted, and the two frames must be the same bytes.
#include "picture_fixture.h"
#include "render/terminal_frame.h"

#include <string>

namespace {

std::string plainFrame() {
    return frameOf(gridOfPicture());
}

class EncodingShortcuts : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        clearFb();
    }
};

TEST_F(EncodingShortcuts, OnePixelOffAnywhereInARowSpoilsTheRow) {
    // The first and last pixel of each pixel row of a band, and one between.
    const int xs[] = {0, 1, 157, 318, 319};
    for (int dy = 0; dy < 8; dy++)
        for (int x : xs) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << 80 + dy);
            clearFb();
            setPixel(x, 160 + dy, WHITE_PIXEL);
            // Another pixel value that has the background's palette index.
            setPixel(x, 80 + dy, {27, 26, 46, 255});
            EXPECT_TRUE(sameFrame(encodeFrame(), plainFrame()));
        }
}

TEST_F(EncodingShortcuts, AColumnOffAtEitherEdgeSpoilsTheRow) {
    // All eight pixel rows of a band alike, but their first or last pixel off.
    for (int x : {0, 319}) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        clearFb();
        for (int dy = 0; dy < 8; dy++) setPixel(x, 40 + dy, WHITE_PIXEL);
        EXPECT_TRUE(sameFrame(encodeFrame(), plainFrame()));
    }
}

TEST_F(EncodingShortcuts, RowsOfEveryColourAndCellsAcrossRows) {
    // Band i one colour, a different one from its neighbours; a few cells
    // split across their halves; one band whose lower pixel rows differ.
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            int band = y / 8;
            setPixel(x, y, {band * 8, 255 - band * 8, (band * 37) % 256, 255});
        }
    for (int x = 0; x < SCREEN_WIDTH; x++) setPixel(x, 8 * 12 + 7, GREEN_PIXEL);
    setPixel(100, 8 * 20 + 5, WHITE_PIXEL);
    EXPECT_TRUE(sameFrame(encodeFrame(), plainFrame()));
}

TEST_F(EncodingShortcuts, NoiseAndRepeatedColours) {
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xff; };
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            // Runs of a colour a few cells long, with every eighth pixel noise.
            int v = (x / 12 + y / 8) % 5 * 50;
            Pixel p = (x + y) % 8 ? Pixel{v, v, 255 - v, 255}
                                  : Pixel{int(next()), int(next()), int(next()), 255};
            setPixel(x, y, p);
        }
    EXPECT_TRUE(sameFrame(encodeFrame(), plainFrame()));
}

} // namespace
