/*
 * Starts dash in the pane and succeeds only once its "$" prompt is seen.
 */
#include "e2e/shell_session.h"

namespace e2e {

bool startInteractiveShell(TmuxSession& tmux) {
    if (!tmux.start("ENV= PS1='$ ' exec dash -i")) return false;
    return tmux.waitForScreen([](const Screen& s) { return s.find("$").has_value(); })
        .find("$")
        .has_value();
}

} // namespace e2e
