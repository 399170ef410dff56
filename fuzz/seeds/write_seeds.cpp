// Writes the fuzz targets' seed inputs, drawn from the game's own content:
//   write_seeds DIR  makes DIR/rules, DIR/expr and DIR/input.
// rules: every condition and action phrase of the rule table, one a file, all
// of them in one file, and phrases of the forms the game does not use.
// expr: what the actions hand to the expression evaluator and to "$name"
// substitution, and a few expressions of every kind.
// input: typing as a player does, from the menu to the level and back.
#include "content/zephyr_outpost_pack.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Phrases of the language that the game's own rules do not use.
const char* const OTHER_PHRASES[] = {
    "key pressed a",
    "key released a",
    "variable enemiesLeft > 4.5",
    "variable x != 0 now",
    "timer t fires",
    "collision with Bullet",
    "move actor Enemy1 to 10 20",
    "rotate actor self to 90",
    "rotate actor self by 90",
    "rotate actor Gun to actor self",
    "follow actor Player",
    "create actor Bullet 10 20",
    "create actor Bullet",
    "create actor Enemy1 at Player",
    "remove actor Enemy1",
    "set camera position 0 0",
    "set actor visible Enemy1",
    "set actor hidden Enemy1",
    "set actor sprite Player gun",
    "set variable x to random 1 6",
    "set variable x to y",
    "set variable x to (x + 1) * 2",
    "start timer t 500",
    "change scene Level",
    "go to scene Menu",
    "restart scene now",
    "reset scene Win",
    "show text T at 1 2 0",
    "set text T to $x$y",
    "hide text ECount",
    "clear texts",
};

const char* const EXPRESSIONS[] = {
    "2 + 3 * 4", "(2 + 3) * 4", "2 - -3", "-(1 + 2)",  "(1 + 2",   "2 ** 3",
    "1e3",       "0x10",        "1e",     "\t2\t*\t3", "x1 + 1",   "_a / 0",
    "$",         "$-1",         "$$x",    "$x.",       "$5 and $", "big $big tiny $tiny",
};

// A player's typing: to the start button, a click, walking, shooting, quitting.
const char* const TYPING[] = {
    "wasd",
    "\x1b[A\x1b[B\x1b[C\x1b[D",
    "\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[B\x1b[B\x1b[B\x1b[B\r",
    "ddd \x1b[C\x1b[C e",
    "\x1b[Z\x1b[1;5A\x1b[3~",
    "ab\tq",
    "\x1b",
    "\x1bO",
};

bool writeSeed(const std::string& dir, int index, const std::string& bytes) {
    std::string path = dir + "/seed" + std::to_string(index);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool writeAll(const std::string& dir, const std::vector<std::string>& seeds) {
    mkdir(dir.c_str(), 0755);
    for (size_t i = 0; i < seeds.size(); i++)
        if (!writeSeed(dir, int(i), seeds[i])) return false;
    return true;
}

std::vector<std::string> ruleSeeds() {
    std::vector<std::string> seeds;
    std::string book;
    for (int32_t r = 0; r < RULE_COUNT; r++) {
        seeds.push_back(ACTION_WHEN[r]);
        seeds.push_back(ACTION_THEN[r]);
        book += std::string(ACTION_WHEN[r]) + "\n" + ACTION_THEN[r] + "\n";
    }
    for (const char* phrase : OTHER_PHRASES) seeds.push_back(phrase);
    seeds.push_back(book);
    return seeds;
}

// What follows " to " or a text's numbers in the game's actions.
std::vector<std::string> exprSeeds() {
    std::vector<std::string> seeds;
    for (int32_t r = 0; r < RULE_COUNT; r++) {
        std::string action = ACTION_THEN[r];
        size_t to = action.find(" to ");
        if (to != std::string::npos) seeds.push_back(action.substr(to + 4));
        if (action.find(" at ") != std::string::npos) seeds.push_back(action);
    }
    for (const char* text : EXPRESSIONS) seeds.push_back(text);
    return seeds;
}

std::vector<std::string> inputSeeds() {
    std::vector<std::string> seeds(std::begin(TYPING), std::end(TYPING));
    std::string game;
    for (const char* typing : TYPING) game += typing;
    seeds.push_back(game);
    return seeds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    bool ok = writeAll(dir + "/rules", ruleSeeds()) && writeAll(dir + "/expr", exprSeeds()) &&
              writeAll(dir + "/input", inputSeeds());
    if (!ok) std::fprintf(stderr, "could not write the seeds under %s\n", dir.c_str());
    return ok ? 0 : 1;
}
