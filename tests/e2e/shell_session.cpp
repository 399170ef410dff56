/*
 * Starts a dash with a known prompt and builds commands whose output differs from their echo.
 */
#include "e2e/shell_session.h"

namespace e2e {

// An empty ENV keeps dash from running a start-up file that could change the prompt searched for.
bool startInteractiveShell(TmuxSession& tmux) {
    if (!tmux.start("ENV= PS1='$ ' exec dash -i")) return false;
    return tmux
        .waitForScreen([](const Screen& s) { return s.find("$").has_value(); }, SHELL_WAIT_MS)
        .find("$")
        .has_value();
}

// "typed-after" (11 characters, half 5) is typed as two quoted words, "typed" and "-after", which
// printf joins.
std::string commandPrinting(const std::string& text) {
    const size_t half = text.size() / 2;
    return "printf '%s%s\\n' " + shellQuote(text.substr(0, half)) + " " +
           shellQuote(text.substr(half));
}

} // namespace e2e
