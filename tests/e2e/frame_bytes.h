// The game's frames as bytes on the terminal's side, checked cell by cell.
#pragma once

#include <cstddef>
#include <string_view>

namespace e2e {

// The length of the whole, well-formed frame at the start of bytes: the
// cursor-home, then 30 rows of 80 cells, each row ended by "\e[0m" and the
// CR LF that the terminal makes of the game's newline (ONLCR). Zero when they
// do not begin with one.
size_t frameLength(std::string_view bytes);

// Where the whole frames that follow one another from `at` on end.
size_t afterWholeFrames(std::string_view bytes, size_t at);

} // namespace e2e
