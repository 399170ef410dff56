// The four events of the game, compared byte for byte by the conditions.
#pragma once

constexpr const char* EVENT_SCENE_STARTED = "scene started";
constexpr const char* EVENT_SCENE_UPDATE = "scene update";
constexpr const char* EVENT_ACTOR_CREATED = "actor created";
constexpr const char* EVENT_ACTOR_REMOVED = "actor removed";
