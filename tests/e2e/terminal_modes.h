// A terminal's modes as the end-to-end tests look at them.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace e2e {

// The attributes of a terminal device, read without making it ours.
std::optional<termios> terminalModes(const std::string& ttyPath);
bool sameModes(const termios& a, const termios& b);
// Echo and line editing both on: the terminal as a shell leaves it.
bool isCooked(const termios& modes);
// Echo and line editing both off: the game's raw mode.
bool isRaw(const termios& modes);
// The modes that "stty -g" printed.
std::optional<termios> parseSttyG(const std::string& text);

} // namespace e2e
