#include "e2e/frame_bytes.h"

#include "e2e/game_facts.h"
#include "e2e/screen.h"

#include <cstdlib>
#include <string>

namespace e2e {

namespace {

// A row's end as it reaches the terminal: the newline made CR LF (ONLCR).
const std::string ROW_END_SEEN = std::string(ROW_END.substr(0, ROW_END.size() - 1)) + "\r\n";

bool take(std::string_view bytes, size_t& at, std::string_view text) {
    if (bytes.substr(at, text.size()) != text) return false;
    at += text.size();
    return true;
}

// A palette index 16..255 in decimal, without leading zeros, then "m".
bool takeColour(std::string_view bytes, size_t& at) {
    auto isDigit = [&](size_t i) { return i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; };
    size_t digits = 0;
    while (digits < 4 && isDigit(at + digits)) digits++;
    if (digits < 2 || digits > 3 || bytes[at] == '0') return false;
    int index = std::atoi(std::string(bytes.substr(at, digits)).c_str());
    at += digits;
    return index >= 16 && index <= 255 && take(bytes, at, "m");
}

// A one-colour cell "\e[48;5;Nm " or a two-colour one "\e[38;5;Nm\e[48;5;Nm▀".
bool takeCell(std::string_view bytes, size_t& at) {
    if (take(bytes, at, SET_BACKGROUND)) return takeColour(bytes, at) && take(bytes, at, " ");
    return take(bytes, at, SET_FOREGROUND) && takeColour(bytes, at) &&
           take(bytes, at, SET_BACKGROUND) && takeColour(bytes, at) &&
           take(bytes, at, UPPER_HALF_BLOCK);
}

} // namespace

size_t frameLength(std::string_view bytes) {
    size_t at = 0;
    if (!take(bytes, at, FRAME_START)) return 0;
    for (int row = 0; row < GRID_ROWS; row++) {
        for (int col = 0; col < GRID_COLUMNS; col++)
            if (!takeCell(bytes, at)) return 0;
        if (!take(bytes, at, ROW_END_SEEN)) return 0;
    }
    return at;
}

size_t afterWholeFrames(std::string_view bytes, size_t at) {
    while (at < bytes.size()) {
        size_t length = frameLength(bytes.substr(at));
        if (length == 0) break;
        at += length;
    }
    return at;
}

} // namespace e2e
