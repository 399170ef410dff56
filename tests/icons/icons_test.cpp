// The icons installed are the files in data/icons: each must be what the
// icon tool draws from the sprite compiled into the game, byte for byte, so
// that a changed sprite cannot leave an old icon behind.
#include "temporary_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every icon under data/icons: hicolor/NxN/apps/*.png and
// hicolor/scalable/apps/*.svg.
std::vector<fs::path> icons() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(ZEPHYR_ICON_DIR))
        if (entry.is_regular_file()) found.push_back(entry.path());
    return found;
}

// The tool's arguments for an icon: the size its folder names, or none for
// the scalable one.
std::string sizeArgument(const fs::path& icon) {
    std::string folder = icon.parent_path().parent_path().filename();
    return folder == "scalable" ? "" : " " + folder.substr(0, folder.find('x'));
}

class Icons : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = temporaryPattern("zephyr-icons");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // What the tool draws for the icon, as bytes.
    std::string drawn(const fs::path& icon) {
        fs::path out = dir_ / icon.filename();
        std::string command =
            std::string("'") + ZEPHYR_ICON_TOOL + "' '" + out.string() + "'" + sizeArgument(icon);
        if (std::system(command.c_str()) != 0) return "";
        return contents(out);
    }
    fs::path dir_;
};

TEST_F(Icons, EveryFolderSizeAndTheScalableOneAreThere) {
    std::vector<std::string> folders;
    for (const fs::path& icon : icons())
        folders.push_back(icon.parent_path().parent_path().filename());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"128x128", "16x16", "22x22", "24x24", "256x256",
                                                 "32x32", "48x48", "64x64", "scalable"}));
}

TEST_F(Icons, AreWhatTheToolDrawsFromTheSprite) {
    for (const fs::path& icon : icons()) {
        std::string kept = contents(icon);
        std::string now = drawn(icon);
        EXPECT_FALSE(now.empty()) << "the tool drew nothing for " << icon;
        EXPECT_TRUE(kept == now) << icon << " is not what the tool draws: run "
                                 << "zephyr_icon " << icon.string() << sizeArgument(icon);
    }
}

} // namespace
