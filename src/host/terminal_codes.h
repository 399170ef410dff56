// The escape sequences the game sends to the terminal, besides the frames'
// own colours: one spelling for the game and its tests.
#pragma once

#include <string_view>

// Start-up: the cursor hidden, the whole screen erased.
inline constexpr std::string_view HIDE_AND_CLEAR = "\x1b[?25l\x1b[2J";
// The end: colours and attributes reset, the cursor shown again.
inline constexpr std::string_view RESET_AND_SHOW = "\x1b[0m\x1b[?25h";
// Taking the terminal again after a stop.
inline constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
// The whole screen erased, the cursor left where it is.
inline constexpr std::string_view CLEAR_SCREEN = "\x1b[2J";
// Before the too-small message: colours reset, screen erased, cursor home.
inline constexpr std::string_view RESET_CLEAR_HOME = "\x1b[0m\x1b[2J\x1b[H";
