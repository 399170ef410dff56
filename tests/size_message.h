// The lines of the too-small message, read back from the bytes that show it.
#pragma once

#include "host/terminal_codes.h"
#include "host/too_small_message.h"

#include <string>
#include <string_view>
#include <vector>

// What comes before the message's first line: colours reset, screen cleared,
// cursor home.
inline constexpr std::string_view SIZE_MESSAGE_START = RESET_CLEAR_HOME;

// The lines of the bytes that show the message, split at their "\r\n".
inline std::vector<std::string> sizeMessageLines(std::string_view screen) {
    std::vector<std::string> lines;
    std::string_view rest = screen.substr(SIZE_MESSAGE_START.size());
    for (;;) {
        size_t end = rest.find("\r\n");
        lines.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) return lines;
        rest.remove_prefix(end + 2);
    }
}

// The lines the game shows in a window of this size.
inline std::vector<std::string> sizeMessageLines(int columns, int lines) {
    return sizeMessageLines(tooSmallMessage(columns, lines));
}
