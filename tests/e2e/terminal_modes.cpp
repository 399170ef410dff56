/*
 * Reads a terminal's termios from its device or from the text of "stty -g", and compares or
 * classifies them by their flag bits; an empty optional means they could not be read or parsed.
 */
#include "e2e/terminal_modes.h"

#include "e2e/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace e2e {

std::optional<termios> terminalModes(const std::string& ttyPath) {
    // O_NOCTTY keeps the opened device from becoming the caller's controlling terminal.
    int fd = open(ttyPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios modes{};
    bool ok = tcgetattr(fd, &modes) == 0;
    close(fd);
    if (!ok) return std::nullopt;
    return modes;
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool isCooked(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

bool isRaw(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == 0;
}

std::optional<termios> parseSttyG(const std::string& text) {
    std::vector<unsigned long> fields;
    std::stringstream in(trimmed(text));
    std::string field;
    while (std::getline(in, field, ':')) fields.push_back(std::strtoul(field.c_str(), nullptr, 16));
    // Four flag words, then NCCS control characters, all hexadecimal: with an NCCS of 32, at least
    // 36 fields. The speeds stay zero, which sameModes does not look at.
    if (fields.size() < 4 + NCCS) return std::nullopt;
    termios modes{};
    modes.c_iflag = tcflag_t(fields[0]);
    modes.c_oflag = tcflag_t(fields[1]);
    modes.c_cflag = tcflag_t(fields[2]);
    modes.c_lflag = tcflag_t(fields[3]);
    for (int i = 0; i < NCCS; i++) modes.c_cc[i] = cc_t(fields[size_t(4 + i)]);
    return modes;
}

} // namespace e2e
