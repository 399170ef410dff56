/*
 * Drives a private tmux server by running the tmux program once per request and reading back its
 * exit status and output. The constructor makes a temporary folder holding the socket and
 * configuration, and each command built by tmux() names both, so that the calls reach the same
 * server. Starting the pane brings that server up under the session name "game", which the later
 * commands target. Results come back through tmux's replies or, for a wrapped game, through files
 * its script leaves in the folder. The destructor ends the server, reaps its processes and removes
 * the folder.
 */
#include "e2e/tmux_session.h"

#include "e2e/processes.h"
#include "host/window_size.h"
#include "temporary_path.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace e2e {

const std::string& tmuxProgram() {
    static const std::string program = ZEPHYR_TMUX;
    return program;
}

std::string whyNoTmux() {
    if (access(tmuxProgram().c_str(), X_OK) == 0) return "";
    // CMake's find_program leaves a value ending in -NOTFOUND when it finds nothing.
    if (tmuxProgram().empty() || tmuxProgram().ends_with("-NOTFOUND"))
        return "no tmux was found when the build was configured (ZEPHYR_TMUX)";
    return "tmux " + tmuxProgram() + " (ZEPHYR_TMUX) cannot be run";
}

TmuxSession::TmuxSession() {
    // The server leaves its starter behind: as a subreaper we inherit it and
    // everything it leaves, and can reap them when the session ends.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::string pattern = temporaryPattern("zephyr-e2e");
    // mkdtemp fills in the pattern in place. When it fails, dir_ stays empty, which start() takes
    // as a reason to refuse.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    socket_ = dir_ + "/sock";
    writeFile(dir_ + "/tmux.conf", "set -g status off\n"
                                   "set -g default-shell /bin/sh\n"
                                   "set -g history-limit 100\n");
}

TmuxSession::~TmuxSession() {
    // The pids must be collected before kill-server: afterwards no server answers the query, and
    // orphans no longer hang below it in the process tree.
    std::string serverPid = query("#{pid}");
    pid_t server = pid_t(std::atoi(serverPid.c_str()));
    std::vector<pid_t> left;
    if (server > 0) {
        left = descendants(server);
        left.push_back(server);
    }
    run(tmux({"kill-server"}), 3000);
    if (!waitUntil(
            [&] {
                for (pid_t pid : left)
                    if (!gone(pid)) return false;
                return true;
            },
            3000)) {
        for (pid_t pid : left)
            if (!gone(pid)) kill(pid, SIGKILL);
    }
    // Orphans become our children only once their parents have died, so each round tries waitpid
    // again. WNOHANG keeps a process that is still running from blocking the loop.
    waitUntil(
        [&] {
            for (pid_t pid : left) waitpid(pid, nullptr, WNOHANG);
            for (pid_t pid : left)
                if (processState(pid) == 'Z') return false;
            return true;
        },
        2000);
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) const {
    std::vector<std::string> argv{tmuxProgram(), "-S", socket_, "-f", dir_ + "/tmux.conf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string TmuxSession::query(const std::string& format) {
    RunResult result = run(tmux({"display-message", "-p", "-t", "game", format}), 3000);
    return result.status == 0 ? trimmed(result.output) : std::string();
}

bool TmuxSession::start(const std::string& commandLine) {
    if (dir_.empty()) return false;
    RunResult result =
        run(tmux({"new-session", "-d", "-s", "game", "-x", std::to_string(WINDOW_NEEDED.columns),
                  "-y", std::to_string(WINDOW_NEEDED.lines), commandLine}),
            5000);
    return result.status == 0;
}

bool TmuxSession::startGame() {
    // With exec the game replaces the shell, so the pane's own pid is the game's.
    return start("exec " + shellQuote(gamePath()));
}

bool TmuxSession::startWrappedGame(const std::string& outputFilter, const std::string& setUp) {
    const std::string d = shellQuote(dir_);
    const std::string game =
        shellQuote(gamePath()) + (outputFilter.empty() ? "" : " | " + outputFilter);
    // The shell catches the signals with a no-op instead of ignoring them: caught signals return
    // to their default in the game, ignored ones would stay ignored there. The status is saved
    // before stty overwrites $?. It is written last and renamed into place, so a reader never sees
    // it half written, and /after is already there.
    writeFile(dir_ + "/wrapper.sh", "trap : INT QUIT TERM HUP\n" + setUp +
                                        "\n"
                                        "stty -g > " +
                                        d + "/before\n" + game +
                                        "\n"
                                        "status=$?\n"
                                        "stty -g > " +
                                        d +
                                        "/after\n"
                                        "printf AFTER\n"
                                        "echo $status > " +
                                        d + "/status.part && mv " + d + "/status.part " + d +
                                        "/status\n"
                                        "exec sleep 120\n");
    return start("exec /bin/sh " + shellQuote(dir_ + "/wrapper.sh"));
}

std::optional<int> TmuxSession::wrappedStatus() const {
    std::string text = trimmed(readFile(dir_ + "/status"));
    // Without this check atoi would turn empty text into 0, which reads as a game that ended well.
    if (text.empty()) return std::nullopt;
    return std::atoi(text.c_str());
}

std::string TmuxSession::wrappedModesBefore() const {
    return trimmed(readFile(dir_ + "/before"));
}
std::string TmuxSession::wrappedModesAfter() const {
    return trimmed(readFile(dir_ + "/after"));
}

bool TmuxSession::record(const std::string& path) {
    // With -o, a second call while a pipe is open closes that pipe and opens none.
    return run(tmux({"pipe-pane", "-o", "-t", "game", "cat >> " + shellQuote(path)}), 3000)
               .status == 0;
}

bool TmuxSession::sendBytes(const std::string& bytes) {
    std::vector<std::string> args{"send-keys", "-t", "game", "-H"};
    char hex[3];
    // The unsigned type keeps bytes from 0x80 up at two digits, without sign extension. An up
    // arrow, ESC [ A, becomes the arguments 1b 5b 41.
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", c);
        args.push_back(hex);
    }
    return run(tmux(args), 3000).status == 0;
}

bool TmuxSession::paste(const std::string& path) {
    // Leaving out -r is what makes tmux send line feeds as CR; -d drops the buffer once pasted.
    return run(tmux({"load-buffer", "-b", "paste", path}), 3000).status == 0 &&
           run(tmux({"paste-buffer", "-d", "-b", "paste", "-t", "game"}), 3000).status == 0;
}

Screen TmuxSession::screen() {
    // -e keeps colours and attributes as escape sequences, and -N keeps trailing spaces.
    RunResult result = run(tmux({"capture-pane", "-p", "-e", "-N", "-t", "game"}), 3000);
    return parseCapture(result.status == 0 ? result.output : std::string());
}

Screen TmuxSession::waitForScreen(const std::function<bool(const Screen&)>& accept, int timeoutMs) {
    Screen last;
    waitUntil(
        [&] {
            last = screen();
            return accept(last);
        },
        timeoutMs);
    // After a timeout this is a screen that accept refused, so callers have to check it again.
    return last;
}

bool TmuxSession::cursorVisible() {
    return query("#{cursor_flag}") == "1";
}
std::string TmuxSession::paneTty() {
    return query("#{pane_tty}");
}
pid_t TmuxSession::panePid() {
    return pid_t(std::atoi(query("#{pane_pid}").c_str()));
}

pid_t TmuxSession::gamePid() {
    pid_t pane = panePid();
    if (pane <= 0) return 0;
    std::string name = gameCommandName();
    // The pane's process is the game after startGame(); under a wrapper or an interactive shell
    // the game is a descendant.
    if (trimmed(readFile("/proc/" + std::to_string(pane) + "/comm")) == name) return pane;
    return findDescendant(pane, name);
}

bool TmuxSession::resize(int columns, int lines) {
    return run(tmux({"resize-window", "-t", "game", "-x", std::to_string(columns), "-y",
                     std::to_string(lines)}),
               3000)
               .status == 0;
}

int TmuxSession::historySize() {
    std::string text = query("#{history_size}");
    // -1 marks a failed query, apart from 0 for an empty scrollback.
    return text.empty() ? -1 : std::atoi(text.c_str());
}

Screen TmuxSession::wholeScreen() {
    int width = std::atoi(query("#{pane_width}").c_str());
    RunResult result = run(tmux({"capture-pane", "-p", "-e", "-N", "-t", "game"}), 3000);
    return parseCapture(result.status == 0 ? result.output : std::string(), width);
}

} // namespace e2e
