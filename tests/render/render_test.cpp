#include "content/images.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"

#include "picture_fixture.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int BUTTON = SPRITE_BUTTON, FINISH = SPRITE_FINISH, NO_IMAGE = NO_SPRITE;

// The one colour of a filled image, as its first pixel holds it.
Pixel colourOf(int sprite) {
    const uint8_t* p = IMAGES[sprite].pixels;
    return {p[0], p[1], p[2], p[3]};
}
const Pixel BUTTON_PIXEL = colourOf(BUTTON), FINISH_PIXEL = colourOf(FINISH);
const int BUTTON_SIDE = IMAGES[BUTTON].width;

// The Menu made current with an empty actor table; the pointer parked in a
// corner, away from what the tests look at.
class Rendering : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        STATE.currentScene = 1;
        STATE.pointerX = 319;
        STATE.pointerY = 239;
    }

    // Draws the scene; the frame it prints is caught and returned.
    static std::string renderCaught() {
        testing::internal::CaptureStdout();
        render();
        return testing::internal::GetCapturedStdout();
    }

    // The picture drawTextFb gives on a cleared framebuffer, for comparison.
    static std::string textPicture(const char* text, int x, int y, int scale) {
        clearFb();
        drawTextFb(text, x, y, scale);
        drawCrosshair(319, 239);
        return fbBytes();
    }
};

} // namespace

TEST_F(Rendering, WithoutACurrentSceneNothingIsDrawnOrPrinted) {
    addActor(BUTTON, 0, 0);
    for (int scene : {-1, 16}) {
        STATE.currentScene = scene;
        EXPECT_EQ(renderCaught(), "");
        EXPECT_EQ(fbBytes(), std::string(sizeof FB, '\0'));
    }
}

TEST_F(Rendering, PrintsTheFrameOfWhatItDrew) {
    addActor(BUTTON, 120, 150);
    addText("Zephyr Outpost", 100, 50, 2);
    const std::string printed = renderCaught();
    EXPECT_TRUE(sameFrame(printed, encodeFrame()));
    EXPECT_EQ(pixelAt(120, 150), BUTTON_PIXEL);
}

TEST_F(Rendering, ActorsStandAtTheirPositionMinusTheCameraTruncatedTowardZero) {
    struct Case {
        float x, y, camX, camY;
        int left, top; // where the button's top-left corner lands
    };
    const Case cases[] = {
        {100.5f, 20, 101, 0, 0, 20}, // -0.5 becomes 0, not -1
        {-0.7f, 2.9f, 0, 0, 0, 2},
        {50, 60, -20, 30, 70, 30},
        {-10, 5, 0, 0, -10, 5},       // only its columns 10 and up show
        {310, 230, 0, 0, 310, 230},   // its top-left corner only
        {1e30f, 5, 0, 0, 1000, 1000}, // far off: nothing
        {std::numeric_limits<float>::quiet_NaN(), 5, 0, 0, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "actor at " << c.x << "," << c.y << ", camera at "
                                        << c.camX << "," << c.camY);
        SetUp();
        STATE.camX = c.camX;
        STATE.camY = c.camY;
        addActor(BUTTON, c.x, c.y);
        renderCaught();
        for (int y = 0; y < 200; y++) // above the parked pointer
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                bool inside = x >= c.left && x < c.left + BUTTON_SIDE && y >= c.top &&
                              y < c.top + IMAGES[BUTTON].height;
                ASSERT_EQ(pixelAt(x, y), inside ? BUTTON_PIXEL : BACKGROUND_PIXEL) << x << "," << y;
            }
    }
}

TEST_F(Rendering, OnlyActiveActorsWithImagesAreDrawnAndLaterSlotsOnTop) {
    addActor(BUTTON, 10, 10);
    addActor(FINISH, 18, 10);               // overlaps the button's right half
    addActor(BUTTON, 20, 10, /*active=*/0); // removed: not drawn over the finish block
    addActor(NO_IMAGE, 60, 60);
    Actor& beyond = STATE.scenes[1].actors[STATE.scenes[1].actorCount];
    beyond = {};
    beyond.sprite = BUTTON; // an unused slot is never drawn
    beyond.active = 1;
    beyond.x = 100;
    beyond.y = 100;
    renderCaught();
    EXPECT_EQ(pixelAt(17, 10), BUTTON_PIXEL);
    EXPECT_EQ(pixelAt(18, 10), FINISH_PIXEL);
    EXPECT_EQ(pixelAt(25, 25), FINISH_PIXEL);
    EXPECT_EQ(pixelAt(60, 60), BACKGROUND_PIXEL);
    EXPECT_EQ(pixelAt(100, 100), BACKGROUND_PIXEL);
}

TEST_F(Rendering, TextsGoOverActorsAndThePointerOverEverything) {
    addActor(BUTTON, 0, 0);
    addText("H", 0, 0, 2); // H lights column 0 of every row
    STATE.pointerX = 1;
    STATE.pointerY = 6;
    renderCaught();
    EXPECT_EQ(pixelAt(0, 0), WHITE_PIXEL);
    EXPECT_EQ(pixelAt(2, 0), BUTTON_PIXEL);
    EXPECT_EQ(pixelAt(1, 6), GREEN_PIXEL);
    EXPECT_EQ(pixelAt(0, 6), GREEN_PIXEL);
    EXPECT_EQ(pixelAt(3, 6), GREEN_PIXEL);
}

TEST_F(Rendering, TextsUseScreenPixelsAndScaleEightForNoScale) {
    struct Case {
        float x, y;
        int32_t scale;
        int drawnX, drawnY, drawnScale;
    };
    const Case cases[] = {{8, 4, 1, 8, 4, 1},
                          {10.9f, 20.5f, 2, 10, 20, 2},
                          {-3.7f, 0, 1, -3, 0, 1},
                          {5, 5, 0, 5, 5, 8},
                          {5, 5, -3, 5, 5, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text at " << c.x << "," << c.y << " scale " << c.scale);
        SetUp();
        STATE.pointerX = 319;
        STATE.pointerY = 239;
        STATE.camX = 50; // texts ignore the camera
        STATE.camY = -30;
        const std::string expected = textPicture("Hi!", c.drawnX, c.drawnY, c.drawnScale);
        addText("Hi!", c.x, c.y, c.scale);
        renderCaught();
        EXPECT_EQ(fbBytes(), expected);
    }
}
