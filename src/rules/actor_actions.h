// The action commands that work on actors: move, rotate, step, follow,
// create, remove, visible, hidden and sprite. Each receives the rest of its
// phrase behind the command's prefix, the action scene and the context actor
// (the "self" of the phrase, or none for a scene's rules).
#pragma once

#include "world/state.h"

void moveActor(const char* rest, int32_t scene, Actor* self);
void rotateActor(const char* rest, int32_t scene, Actor* self);
void stepActor(const char* rest, int32_t scene, Actor* self);
void followActor(const char* rest, int32_t scene, Actor* self);
void createActor(const char* rest, int32_t scene, Actor* self);
void removeActor(const char* rest, int32_t scene, Actor* self);
void setActorVisible(const char* rest, int32_t scene, Actor* self);
void setActorHidden(const char* rest, int32_t scene, Actor* self);
void setActorSprite(const char* rest, int32_t scene, Actor* self);
