#include "content/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string_view>

namespace {

using Glyph = std::array<uint8_t, 7>;

Glyph glyphOf(char c) {
    Glyph rows;
    std::memcpy(rows.data(), &FONT5X7[(uint8_t(c) - 32) * 7], 7);
    return rows;
}

} // namespace

TEST(Font, TellingGlyphsHaveTheirExactRows) {
    struct Case {
        char c;
        Glyph rows;
    };
    const Case cases[] = {
        {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
        {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyphOf(c.c), c.rows) << "glyph '" << c.c << "'";
}

TEST(Font, NoRowUsesBitsAboveTheFiveColumns) {
    for (int i = 0; i < 95 * 7; i++)
        ASSERT_EQ(FONT5X7[i] & 0xE0, 0) << "glyph '" << char(32 + i / 7) << "' row " << i % 7;
}

TEST(Font, EveryVisibleCharacterHasItsOwnGlyph) {
    // Space is blank; every other glyph lights something and no two glyphs
    // look alike, so upper and lower case are told apart too.
    std::set<Glyph> seen;
    for (char c = 32; c <= 126; c++) {
        Glyph rows = glyphOf(c);
        EXPECT_EQ(rows == Glyph{}, c == ' ') << "glyph '" << c << "'";
        EXPECT_TRUE(seen.insert(rows).second) << "glyph '" << c << "' repeats another";
    }
}

TEST(Font, SmallLettersKeepToTheirRows) {
    // Without an ascender a small letter leaves rows 0 and 1 empty; the tails
    // of g, p, q and y sit in the bottom row.
    for (char c : std::string_view("acegmnopqrsuvwxyz")) {
        EXPECT_EQ(glyphOf(c)[0], 0) << "glyph '" << c << "'";
        EXPECT_EQ(glyphOf(c)[1], 0) << "glyph '" << c << "'";
    }
    for (char c : std::string_view("gpqy")) EXPECT_NE(glyphOf(c)[6], 0) << "glyph '" << c << "'";
}
