// The message that stands in for the picture while the window is too small.
#pragma once

#include <cstdint>
#include <string_view>

// The bytes that show the too-small message: colours reset, the screen
// cleared, the cursor home, then the message's lines joined by "\r\n" with
// nothing after the last, so that nothing scrolls. The lines are wrapped to
// the window's columns and never more than its lines; they give the size the
// game needs and the size the window has, and that q quits. The bytes stay
// valid until the next call.
std::string_view tooSmallMessage(int32_t columns, int32_t lines);
