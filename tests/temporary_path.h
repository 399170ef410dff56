// Where the tests keep their temporary files: under TMPDIR, as every program
// should, or /tmp when it is not set.
#pragma once

#include <cstdlib>
#include <string>

// A template for mkstemp or mkdtemp: the folder, the name, then XXXXXX.
inline std::string temporaryPattern(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + name + "-XXXXXX";
}
