// zephyr_check: the content check run on the shipped content, as a step of
// the build. It prints each slip as a compiler prints an error, at the file
// and line where the phrase or the table row stands, and fails; it prints
// nothing when the content reads well.
#include "content_check.h"

#include <cstdio>

int main() {
    std::vector<ContentFinding> findings = checkContent(shippedContent());
    for (const ContentFinding& finding : findings)
        std::fprintf(stderr, "%s\n", compilerLine(finding).c_str());
    if (!findings.empty())
        std::fprintf(stderr, "zephyr_check: %zu slip%s in the game's content\n", findings.size(),
                     findings.size() == 1 ? "" : "s");
    return findings.empty() ? 0 : 1;
}
