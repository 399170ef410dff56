// Scene reset and build: filling a scene's runtime slot from the content,
// and the start of the whole world from there.
#pragma once

#include "world/state.h"

// The world as the game starts it, from whatever earlier play left: every
// byte of STATE zero and no pair anywhere, the start values, the random
// generator seeded, scenes 0 to 3 reset, the menu current and built.
void startWorld(unsigned seed);

// Resets scene 0..3 to its start: initial actors, initial variables, no
// timers, no collision pairs, not started. Other indices change nothing.
void initScene(int32_t scene);
// Marks the scene built, refills its actor table with its initial actors and
// empties its collision pairs, which referred to the actors they replace;
// variables, timers and the started flag stay. Indices outside 0..15 are ignored.
void buildScene(int32_t scene);
// Appends a new actor of the template to the scene's table, standing at
// (x, y): active, angle 0, the template's sprite and the box that goes with
// it. nullptr, with nothing appended, when the table is full.
Actor* placeActor(int32_t scene, const Template& tmpl, float x, float y);
// Gives the actor image `index` (0..5) and that image's box, or no image and
// a 16 x 16 box for any other index.
void attachSprite(Actor* actor, int32_t index);
// "Main" 0, "Menu" 1, "Level" 2, "Win" 3, exactly; -1 for anything else.
int32_t sceneIndexByName(const char* name);
