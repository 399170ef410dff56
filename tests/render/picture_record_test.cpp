// A picture that has not changed is neither drawn nor encoded again; any
// change to what the drawing reads draws it again. FB is scribbled over
// between frames: a picture drawn again leaves no scribble, one that was not
// leaves all of it.
#include "render/picture_record.h"

#include "picture_fixture.h"
#include "picture_replay.h"

#include "content/images.h"
#include "render/framebuffer.h"
#include "render/terminal_frame.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint8_t SCRIBBLE = 0xAB;

void scribble() {
    std::memset(FB, SCRIBBLE, sizeof FB);
}

bool scribbled() {
    for (uint8_t byte : FB)
        if (byte != SCRIBBLE) return false;
    return true;
}

// The frame of the picture in the world now, drawn and encoded afresh.
std::string freshFrame() {
    drawScene();
    return std::string(encodeFrame());
}

// The Menu current with three actors (one removed), three texts and the
// pointer.
class PictureRecord : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        forgetPicture();
        STATE.currentScene = 1;
        addActor(SPRITE_BUTTON, 40.2f, 50);
        addActor(SPRITE_ENEMY, 100, 80);
        addActor(SPRITE_FINISH, 200, 80, /*active=*/0);
        addText("Zephyr Outpost", 100, 20, 2);
        addText("CLICK TO PLAY", 90, 110, 1);
        addText(".", 280, 180, DEFAULT_TEXT_SCALE);
        STATE.pointerX = 160;
        STATE.pointerY = 120;
    }
};

Actor& actor(int slot) {
    return STATE.scenes[STATE.currentScene].actors[slot];
}

struct Change {
    const char* what;
    std::function<void()> make;
};

// Each thing in the world that the drawing shows, changed.
const Change CHANGES_DRAWN[] = {
    {"a sprite", [] { actor(1).sprite = SPRITE_PLAYER; }},
    {"a sprite to none", [] { actor(1).sprite = NO_SPRITE; }},
    {"an actor a pixel right", [] { actor(0).x += 1; }},
    {"an actor a pixel down", [] { actor(1).y += 1; }},
    {"an actor removed", [] { actor(1).active = 0; }},
    {"an actor back", [] { actor(2).active = 1; }},
    {"an actor created", [] { addActor(SPRITE_BULLET, 10, 10); }},
    {"the camera a pixel across", [] { STATE.camX = 1; }},
    {"the camera a pixel up", [] { STATE.camY = -1; }},
    {"a text's words", [] { std::snprintf(STATE.texts[1].text, 128, "CLICK TO PLAY!"); }},
    {"a text's last letter", [] { STATE.texts[0].text[13] = 's'; }},
    {"a text moved", [] { STATE.texts[0].x = 101; }},
    {"a text moved down", [] { STATE.texts[1].y = 111; }},
    {"a text's scale", [] { STATE.texts[1].scale = 3; }},
    {"a text shown", [] { addText("ENEMIES LEFT: 5", 4, 4, 1); }},
    {"a text gone", [] { STATE.textCount = 2; }},
    {"the pointer across", [] { STATE.pointerX += 8; }},
    {"the pointer down", [] { STATE.pointerY += 8; }},
    {"the scene, to one of the same picture",
     [] {
         STATE.scenes[3] = STATE.scenes[1];
         STATE.currentScene = 3;
     }},
};

} // namespace

TEST_F(PictureRecord, AnUnchangedPictureIsNeitherDrawnNorEncodedAgain) {
    const std::string first(pictureFrame());
    EXPECT_TRUE(sameFrame(first, freshFrame()));
    for (int frame = 0; frame < 3; frame++) {
        scribble(); // an encoding of FB now would show it
        EXPECT_TRUE(sameFrame(pictureFrame(), first));
        EXPECT_TRUE(scribbled());
    }
}

TEST_F(PictureRecord, AnyChangeToWhatTheDrawingReadsDrawsItAgain) {
    std::vector<Change> changes(std::begin(CHANGES_DRAWN), std::end(CHANGES_DRAWN));
    changes.push_back({"the picture's width", [] { STATE.fbWidth = 300; }});
    changes.push_back({"the picture's height", [] { STATE.fbHeight = 200; }});
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SetUp();
        pictureFrame();
        scribble();
        change.make();
        const std::string frame(pictureFrame());
        EXPECT_FALSE(scribbled()) << "not drawn again";
        EXPECT_TRUE(sameFrame(frame, freshFrame()));
    }
}

// The record compares the descriptions, so it sees every change that the
// drawing shows as long as the drawing shows nothing but its description:
// the world changed after describing draws the same. (The picture's size is
// the one thing the primitives read from the world, and it is described.)
TEST_F(PictureRecord, TheDrawingShowsNothingButItsDescription) {
    static DrawnPicture described;
    for (const Change& change : CHANGES_DRAWN) {
        SCOPED_TRACE(change.what);
        SetUp();
        ASSERT_TRUE(describePicture(described));
        drawPicture(described);
        const std::string drawn = fbBytes();
        change.make();
        scribble();
        drawPicture(described);
        EXPECT_TRUE(fbBytes() == drawn);
    }
}

// Descriptions are compared whole: one that differs from another in any one
// byte, of any field, is another picture. A field added to the description
// is compared without a word more, and the case above makes sure that what
// is drawn is in the description.
TEST_F(PictureRecord, DescriptionsThatDifferInAnyByteAreDifferentPictures) {
    static DrawnPicture described, changed;
    ASSERT_TRUE(describePicture(described));
    changed = described;
    EXPECT_TRUE(samePicture(changed, described));
    std::vector<size_t> unseen;
    for (size_t i = 0; i < sizeof changed; i++) {
        uint8_t* byte = reinterpret_cast<uint8_t*>(&changed) + i;
        *byte ^= 1;
        if (samePicture(changed, described)) unseen.push_back(i);
        *byte ^= 1;
    }
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " bytes unseen, the first at "
                                << (unseen.empty() ? 0 : unseen[0]) << " of " << sizeof changed;
}

TEST_F(PictureRecord, WhatTheDrawingDoesNotReadDrawsNothingAgain) {
    const Change changes[] = {
        {"an actor less than a pixel on", [] { actor(0).x = 40.9f; }},
        {"the camera less than a pixel on", [] { STATE.camX = -0.5f, STATE.camY = -0.1f; }},
        {"a removed actor moved", [] { actor(2).x = 10; }},
        {"an actor turned", [] { actor(1).angle = 1.5f; }},
        {"an actor's box", [] { actor(1).w = 99; }},
        {"a text's name", [] { std::snprintf(STATE.texts[0].name, 32, "Title"); }},
        {"a scale of 0 for the default", [] { STATE.texts[2].scale = 0; }},
        {"a slot beyond the texts", [] { STATE.texts[5].x = 3; }},
        {"keys and a click", [] { STATE.keys[uint8_t('d')] = 1, STATE.clicked = 1; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SetUp();
        const std::string first(pictureFrame());
        scribble();
        change.make();
        EXPECT_TRUE(sameFrame(pictureFrame(), first));
        EXPECT_TRUE(scribbled()) << "drawn again";
        EXPECT_TRUE(sameFrame(first, freshFrame())) << "the picture did change";
    }
}

TEST_F(PictureRecord, WithoutASceneThereIsNoFrameAndTheNextSceneIsDrawnAfresh) {
    pictureFrame();
    for (int scene : {-1, 16}) {
        STATE.currentScene = scene;
        EXPECT_TRUE(pictureFrame().empty());
    }
    STATE.currentScene = 1;
    scribble();
    const std::string frame(pictureFrame());
    EXPECT_FALSE(scribbled());
    EXPECT_TRUE(sameFrame(frame, freshFrame()));
}

TEST_F(PictureRecord, AForgottenPictureIsDrawnAgain) {
    pictureFrame();
    scribble();
    forgetPicture();
    const std::string frame(pictureFrame());
    EXPECT_FALSE(scribbled());
    EXPECT_TRUE(sameFrame(frame, freshFrame()));
}

// The replay's play: every frame's bytes from the picture record are those
// of the picture drawn and encoded afresh, over the menu at rest, the level
// in play and the win screen, with many frames of each kind.
TEST(PictureReplay, EveryFrameIsTheFrameDrawnAfresh) {
    picture_replay::Play play(7);
    forgetPicture();
    int64_t drawn[4] = {}, kept[4] = {};
    for (int64_t f = 0; f < 3000; f++) {
        play.frame();
        ASSERT_TRUE(STATE.currentScene >= 1 && STATE.currentScene <= 3);
        scribble();
        const std::string frame(pictureFrame());
        (scribbled() ? kept : drawn)[STATE.currentScene]++;
        ASSERT_TRUE(sameFrame(frame, freshFrame())) << "frame " << f;
    }
    // The menu at rest and the win screen kept their pictures; the level, where
    // the enemies never stand still, drew nearly every frame.
    EXPECT_GT(kept[1], 100);
    EXPECT_GT(kept[3], 0);
    EXPECT_GT(drawn[2], 2000);
    EXPECT_GT(drawn[1] + drawn[3], 2);
}
