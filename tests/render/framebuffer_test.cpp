#include "content/font.h"
#include "content/images.h"
#include "render/framebuffer.h"

#include "picture_fixture.h"

#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<int, int>;

// The points of the framebuffer that hold this colour.
std::set<Point> pointsOf(Pixel colour) {
    std::set<Point> points;
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            if (pixelAt(x, y) == colour) points.insert({x, y});
    return points;
}

// The lit pixels of a picture drawn with 'O' for lit, one string a row.
std::set<Point> pointsOfPicture(std::initializer_list<const char*> rows, int left, int top,
                                int scale) {
    std::set<Point> points;
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; x++)
            if (row[x] == 'O')
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++)
                        points.insert({left + x * scale + dx, top + y * scale + dy});
        y++;
    }
    return points;
}

class Drawing : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        clearFb();
    }
};

} // namespace

// ---- plotPixel ---------------------------------------------------------------

TEST_F(Drawing, PlotPixelBlendsWithTruncatingArithmetic) {
    struct Case {
        int r, g, b, a;
        Pixel expected; // over the background (26, 26, 46)
    };
    const Case cases[] = {
        {255, 255, 255, 128, {140, 140, 150, 255}}, // half way, rounded down
        {255, 255, 255, 1, {26, 26, 46, 255}},      // barely there: 26.9 stays 26
        {255, 255, 255, 254, {254, 254, 254, 255}}, {0, 0, 0, 128, {12, 12, 22, 255}},
        {10, 200, 30, 255, {10, 200, 30, 255}}, // opaque: replaces
        {10, 200, 30, 300, {10, 200, 30, 255}}, // beyond opaque: unblended
        {10, 200, 30, 0, {26, 26, 46, 255}},    // transparent: untouched
        {10, 200, 30, -5, {26, 26, 46, 255}},
    };
    for (const Case& c : cases) {
        clearFb();
        plotPixel(7, 3, c.r, c.g, c.b, c.a);
        EXPECT_EQ(pixelAt(7, 3), c.expected) << "alpha " << c.a;
        EXPECT_EQ(pixelAt(8, 3), BACKGROUND_PIXEL);
    }
}

TEST_F(PictureTest, PlotPixelMakesTheWrittenPixelOpaque) {
    plotPixel(0, 0, 200, 100, 50, 128);
    EXPECT_EQ(pixelAt(0, 0), (Pixel{100, 50, 25, 255}));
    plotPixel(1, 0, 200, 100, 50, 0);
    EXPECT_EQ(pixelAt(1, 0), (Pixel{0, 0, 0, 0}));
}

TEST_F(Drawing, PlotPixelDropsPointsOffTheScreen) {
    const std::string before = fbBytes();
    const Point outside[] = {{320, 0},   {0, 240},  {-1, 0},      {0, -1},
                             {320, 239}, {-1, 239}, {INT_MAX, 0}, {0, INT_MIN}};
    for (auto [x, y] : outside) plotPixel(x, y, 255, 0, 0, 255);
    EXPECT_EQ(fbBytes(), before);

    plotPixel(319, 239, 255, 0, 0, 255); // the very last pixel is still on screen
    EXPECT_EQ(pixelAt(319, 239), (Pixel{255, 0, 0, 255}));
}

TEST_F(PictureTest, ClearFbPaintsEveryPixelInTheBackground) {
    std::memset(FB, 0xAB, sizeof FB);
    clearFb();
    EXPECT_EQ(pointsOf(BACKGROUND_PIXEL).size(), size_t(SCREEN_WIDTH * SCREEN_HEIGHT));
}

// ---- blitImage ---------------------------------------------------------------

TEST_F(Drawing, BlitImageOutsideTheTableDrawsNothing) {
    const std::string before = fbBytes();
    for (int index : {-1, IMAGE_COUNT, IMAGE_COUNT + 94, INT_MIN}) blitImage(index, 10, 10);
    EXPECT_EQ(fbBytes(), before);
}

TEST_F(Drawing, BlitImageClipsAtEveryEdgeWithoutWrapping) {
    // The enemy drawn anywhere: every framebuffer pixel under one of its
    // opaque pixels shows it, every other pixel keeps the background. A
    // sprite that wrapped into the next row or column would fail this.
    const ImageDef& enemy = IMAGES[3];
    const Point places[] = {{0, 0},   {-10, 5}, {310, 230}, {-23, -23},   {100, -20},  {300, 100},
                            {320, 0}, {-24, 0}, {0, 240},   {INT_MAX, 0}, {0, INT_MIN}};
    for (auto [left, top] : places) {
        SCOPED_TRACE(testing::Message() << "at " << left << "," << top);
        clearFb();
        blitImage(3, left, top);
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                int64_t i = int64_t(x) - left, j = int64_t(y) - top;
                Pixel expected = BACKGROUND_PIXEL;
                if (i >= 0 && i < enemy.width && j >= 0 && j < enemy.height) {
                    const uint8_t* p = &enemy.pixels[(j * enemy.width + i) * 4];
                    if (p[3] == 255) expected = {p[0], p[1], p[2], 255};
                }
                ASSERT_EQ(pixelAt(x, y), expected) << "pixel " << x << "," << y;
            }
    }
}

// ---- blitImage against plotPixel, pixel by pixel ----------------------------

namespace {

// A framebuffer of many colours, so that a pixel written where it should not
// be, or left out, shows whatever the image holds there.
void paintPattern() {
    static uint8_t pattern[sizeof FB];
    static bool made = false;
    for (size_t i = 0; !made && i < sizeof FB; i++) pattern[i] = uint8_t(i * 7 + i / 997);
    made = true;
    std::memcpy(FB, pattern, sizeof FB);
}

// The image drawn as the plain rule says: every one of its pixels through
// plotPixel, which drops those off the picture. A pixel beyond what an int
// holds is off the picture too.
void blitByPlotting(int index, int left, int top) {
    const ImageDef& image = IMAGES[index];
    for (int64_t i = 0; i < image.height; i++)
        for (int64_t j = 0; j < image.width; j++) {
            const uint8_t* p = &image.pixels[(i * image.width + j) * 4];
            if (left + j <= INT_MAX && top + i <= INT_MAX)
                plotPixel(int(left + j), int(top + i), p[0], p[1], p[2], p[3]);
        }
}

// Offsets along one side of a picture `length` long for an image `size`
// long: wholly off before it, cut by its first edge, just inside, in the
// middle, just inside its last edge, cut by it, wholly off after it.
std::vector<int> placesAlong(int length, int size) {
    return {-size,         -size + 1,         -size / 2,  0,      1,          length / 2,
            length - size, length - size + 1, length - 1, length, length + 3, INT_MIN,
            INT_MAX};
}

} // namespace

TEST_F(PictureTest, BlitImageDrawsWhatPlottingEachPixelDraws) {
    // The full picture, and pictures smaller than every image in one or both
    // directions, so that an image sticks out of both edges at once.
    const std::pair<int, int> sizes[] = {
        {SCREEN_WIDTH, SCREEN_HEIGHT}, {10, 7}, {1, 1}, {SCREEN_WIDTH, 9}, {13, SCREEN_HEIGHT}};
    for (auto [width, height] : sizes)
        for (int index = 0; index < IMAGE_COUNT; index++) {
            STATE.fbWidth = width;
            STATE.fbHeight = height;
            const ImageDef& image = IMAGES[index];
            for (int left : placesAlong(width, image.width))
                for (int top : placesAlong(height, image.height)) {
                    static uint8_t expected[sizeof FB];
                    paintPattern();
                    blitByPlotting(index, left, top);
                    std::memcpy(expected, FB, sizeof FB);
                    paintPattern();
                    blitImage(index, left, top);
                    ASSERT_TRUE(std::memcmp(FB, expected, sizeof FB) == 0)
                        << "image " << index << " at " << left << "," << top << " in a picture of "
                        << width << " x " << height;
                }
        }
}

TEST_F(Drawing, BlitImageLeavesTheBackgroundBehindTransparentPixels) {
    setPixel(9, 12, {1, 2, 3, 255}); // under an opaque pixel of the bullet
    setPixel(0, 0, {1, 2, 3, 255});  // under its transparent corner
    blitImage(2, 0, 0);
    EXPECT_EQ(pixelAt(0, 0), (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(pixelAt(9, 12), (Pixel{0x43, 0x43, 0x43, 255}));
}

// ---- drawTextFb --------------------------------------------------------------

TEST_F(Drawing, DrawTextLightsTheGlyphPixelsInWhite) {
    drawTextFb("A", 10, 20, 1);
    EXPECT_EQ(pointsOf(WHITE_PIXEL),
              pointsOfPicture({".OOO.", "O...O", "O...O", "OOOOO", "O...O", "O...O", "O...O"}, 10,
                              20, 1));
}

TEST_F(Drawing, DrawTextScalesEachFontPixelToABlock) {
    drawTextFb("!", 5, 7, 3);
    EXPECT_EQ(
        pointsOf(WHITE_PIXEL),
        pointsOfPicture({"..O..", "..O..", "..O..", "..O..", "..O..", ".....", "..O.."}, 5, 7, 3));
}

TEST_F(Drawing, DrawTextAdvancesSixFontPixelsPerCharacter) {
    for (int scale : {1, 2, 5}) {
        SCOPED_TRACE(scale);
        clearFb();
        drawTextFb("H", 3, 4, scale);
        drawTextFb("i", 3 + 6 * scale, 4, scale);
        drawTextFb("!", 3 + 12 * scale, 4, scale);
        const std::string separately = fbBytes();
        clearFb();
        drawTextFb("Hi!", 3, 4, scale);
        EXPECT_EQ(fbBytes(), separately);
    }
}

TEST_F(Drawing, BytesWithoutAGlyphAreDrawnAsQuestionMarks) {
    drawTextFb("?", 0, 0, 2);
    const std::string question = fbBytes();
    for (const char* text : {"\t", "\n", "\x1f", "\x7f", "\x80", "\xc8", "\xff"}) {
        SCOPED_TRACE(int(uint8_t(text[0])));
        clearFb();
        drawTextFb(text, 0, 0, 2);
        EXPECT_EQ(fbBytes(), question);
    }
    clearFb();
    drawTextFb("~", 0, 0, 2); // the last byte with a glyph of its own
    EXPECT_NE(fbBytes(), question);
}

TEST_F(Drawing, DrawTextWithoutAPositiveScaleOrAnythingVisibleDrawsNothing) {
    const std::string before = fbBytes();
    drawTextFb("Hi", 10, 10, 0);
    drawTextFb("Hi", 10, 10, -3);
    drawTextFb("   ", 10, 10, 2);
    drawTextFb("", 10, 10, 2);
    drawTextFb("HHHHHHHHHH", INT_MAX - 5, 10, 1);
    drawTextFb("HHHHHHHHHH", 10, INT_MIN, 1);
    EXPECT_EQ(fbBytes(), before);
}

TEST_F(Drawing, DrawTextClipsAtTheRightEdgeWithoutWrapping) {
    drawTextFb("H", 317, 0, 1); // only columns 0 to 2 of the H fit
    EXPECT_EQ(pointsOf(WHITE_PIXEL),
              pointsOfPicture({"O..", "O..", "O..", "OOO", "O..", "O..", "O.."}, 317, 0, 1));
}

TEST_F(Drawing, AHugeScaleCoversTheScreenInsteadOfHanging) {
    // One font pixel of this size is larger than the screen: only the part
    // on screen may cost anything.
    drawTextFb("H", 0, 0, 1000000000);
    EXPECT_EQ(pointsOf(WHITE_PIXEL).size(), size_t(SCREEN_WIDTH * SCREEN_HEIGHT));
}

// ---- drawCrosshair -----------------------------------------------------------

TEST_F(Drawing, CrosshairIsTwoNinePixelArmsClipped) {
    struct Case {
        int x, y;
        size_t visible;
    };
    const Case cases[] = {{160, 120, 17}, {0, 0, 9},    {319, 239, 9}, {319, 0, 9},
                          {2, 120, 15},   {-1, 120, 4}, {400, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        clearFb();
        drawCrosshair(c.x, c.y);
        std::set<Point> arms;
        for (int i = -4; i <= 4; i++) {
            if (c.x + i >= 0 && c.x + i < SCREEN_WIDTH && c.y >= 0 && c.y < SCREEN_HEIGHT)
                arms.insert({c.x + i, c.y});
            if (c.x >= 0 && c.x < SCREEN_WIDTH && c.y + i >= 0 && c.y + i < SCREEN_HEIGHT)
                arms.insert({c.x, c.y + i});
        }
        EXPECT_EQ(pointsOf(GREEN_PIXEL), arms);
        EXPECT_EQ(arms.size(), c.visible);
    }
}
