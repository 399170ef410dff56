/*
 * Checks how text turns into numbers and back: expressions evaluated against a scene's variables,
 * $names replaced inside a buffer of a given size, and a case-blind string compare. The first two
 * groups call freshWorld() before each test, so variables set by one test do not reach the next.
 * Both look names up in the given scene and then in the globals. Hence many tests create a global
 * through WIN, which has no variable of that name, and read it through LEVEL. The compare uses no
 * world state.
 */
#include "fresh_world.h"
#include "world/expr.h"
#include "world/vars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int32_t LEVEL = SCENE_LEVEL, WIN = SCENE_WIN;

class Expressions : public ::testing::Test {
  protected:
    void SetUp() override { freshWorld(); }
};

struct ExprCase {
    const char* text;
    float value;
};

TEST_F(Expressions, FollowTheGrammar) {
    // Where a factor is expected but none starts, its value is 0. So "+5" is 0, and "2 ** 3" is 2
    // * 0, with the rest left unread. ".5" is 0 for the same reason: a leading dot starts no
    // number. In "1e" strtod takes the 1 and leaves the e, which ends the expression.
    const ExprCase cases[] = {
        // precedence and left grouping
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"8 / 2 / 2", 2},
        {"10 - 2 - 3", 5},
        {"2 * 3 - 4 / 2", 4},
        {"((((7))))", 7},
        // signs: minus is the only one
        {"2 - -3", 5},
        {"-(1 + 2)", -3},
        {"-1 + 2", 1}, // the sign takes one factor, not the rest
        {"-2 * 3 + 7", 1},
        {"--4", 4},
        {"-2 * -3", 6},
        {"+5", 0},
        {"3 * +2", 0},
        // a missing ")" is no error
        {"(1 + 2", 3},
        {"2 * (3 + 1", 8},
        // blanks are spaces and tabs
        {"\t2\t*\t3", 6},
        {"  7  ", 7},
        // what ends an expression
        {"3 4", 3},
        {"5 % 2", 5},
        {"2(3)", 2},
        {"2 ** 3", 0},
        {"4 )", 4},
        {"1 + 2 )", 3},
        {"3 + 4 rest", 7},
        {"1\n+ 1", 1},
        // a factor missing at the end of the text is 0
        {"", 0},
        {"5 +", 5},
        {"5 *", 0},
        {"(", 0},
        {"-", 0},
        // numbers are read by strtod and rounded to single precision
        {"1e3", 1000},
        {"0x10", 16},
        {"1e", 1},
        {"2.5e-1", 0.25f},
        {"1.5.5", 1.5f},
        {"0x1p3", 8},
        {".5", 0},
        {"16777217", 16777216},
    };
    for (const ExprCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: \"" << c.text << "\"");
        // The floats are compared exactly, which works because each expected value here is
        // representable in single precision. 16777217 is not: it lies halfway between 16777216 and
        // 16777218 and rounds to the even neighbour, 16777216.
        EXPECT_EQ(evalExprC(c.text, LEVEL), c.value);
        // EPOS has to be read after the call, since it tells where the evaluation stopped. Being
        // equal to the length is allowed, as that is the terminator; for "" the limit is therefore
        // 0.
        EXPECT_LE(EPOS, int32_t(std::strlen(c.text))) << "stepped over the end of the text";
    }
}

TEST_F(Expressions, AreSinglePrecisionAtEveryStep) {
    // In double precision the two additions would give 16777218.
    EXPECT_EQ(evalExprC("16777216 + 1 + 1", LEVEL), 16777216.0f);
    // The expected product is made from the same two rounded floats, so it can be compared
    // exactly.
    EXPECT_EQ(evalExprC("0.1 * 3", LEVEL), 0.1f * 3.0f);
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so the narrowing
    // yields infinity.
    EXPECT_EQ(evalExprC("1e39", LEVEL), INFINITY);
}

TEST_F(Expressions, DivideByZeroAsFloatsDo) {
    EXPECT_EQ(evalExprC("1 / 0", LEVEL), INFINITY);
    EXPECT_EQ(evalExprC("-1 / 0", LEVEL), -INFINITY);
    // NaN compares unequal even to itself, so EXPECT_EQ could never pass here.
    EXPECT_TRUE(std::isnan(evalExprC("0 / 0", LEVEL)));
}

TEST_F(Expressions, ReadVariablesOfTheSceneThenTheGlobals) {
    const float left = content_facts::initialValue(LEVEL); // the Level's own variable
    EXPECT_EQ(evalExprC("enemiesLeft - 1", LEVEL), left - 1);
    // WIN has no enemiesLeft and no global of that name exists yet, so the name reads as 0 and 0 -
    // 1 gives -1.
    EXPECT_EQ(evalExprC("enemiesLeft - 1", WIN), -1);
    EXPECT_EQ(evalExprC("EnemiesLeft", LEVEL), 0); // names keep their case
    setVar("x1", WIN, 2);
    setVar("_a", WIN, 10);
    EXPECT_EQ(evalExprC("x1 + 1", LEVEL), 3);
    // Grouped from the left: 10 / 2 is 5, then times enemiesLeft. Grouping from the right would
    // give 10 / (2 * left).
    EXPECT_EQ(evalExprC("_a/x1*enemiesLeft", LEVEL), 5 * left);
    EXPECT_EQ(evalExprC("-_a", LEVEL), -10);
    // The two globals are x1 and _a. The failed lookups of enemiesLeft in WIN and of EnemiesLeft
    // must not have added entries.
    EXPECT_EQ(STATE.globalVarCount, 2) << "reading created a variable";
}

TEST_F(Expressions, TakeAnOverlongNameWholeAsNoVariable) {
    // 63 bytes is the longest name that can be stored.
    const std::string longest(63, 'a');
    setVar(longest.c_str(), LEVEL, 7);
    EXPECT_EQ(evalExprC(longest.c_str(), LEVEL), 7);
    // One byte more: no variable has that name, and no prefix of it is read.
    const std::string overlong = longest + "a";
    EXPECT_EQ(evalExprC(overlong.c_str(), LEVEL), 0);
    // Shows that the scan consumes the whole name. If it stopped after 63 bytes, the last "a"
    // would end the expression and "+ 1" would never be added.
    EXPECT_EQ(evalExprC((overlong + " + 1").c_str(), LEVEL), 1);
    const std::string huge(5000, 'b');
    EXPECT_EQ(evalExprC((huge + "*2+3").c_str(), LEVEL), 3);
}

// ---- substitution ----------------------------------------------------------

class Substitution : public ::testing::Test {
  protected:
    void SetUp() override {
        freshWorld();
        // Three digits, so that a cut inside the number shows: "12" or "1" instead of "123".
        setVar("x", WIN, 123);
    }

    // Expands into a buffer larger than `size` and checks that nothing past
    // `size` bytes was written.
    std::string expand(const char* text, int32_t size) {
        char buffer[512];
        // The filler must not occur in the texts or values under test, or a stray write of the
        // same byte would go unnoticed.
        std::memset(buffer, '#', sizeof buffer);
        substText(buffer, size, text, LEVEL);
        for (size_t i = size > 0 ? size_t(size) : 0; i < sizeof buffer; i++)
            if (buffer[i] != '#') ADD_FAILURE() << "byte " << i << " written past size " << size;
        // With no room at all not even a terminator is written, so the buffer holds no string to
        // return; a marker word stands for the result instead.
        if (size <= 0) return buffer[0] == '#' ? "<untouched>" : "<written>";
        return std::string(buffer);
    }
};

struct SubstCase {
    const char* text;
    std::string expected;
};

TEST_F(Substitution, ReplacesDollarNames) {
    // Names in a text may start with a digit, so "5" is set as a variable to tell "$5" from "$5x".
    // A "$" that no name character follows stays as it is, which is why "$$x" keeps its first one.
    setVar("5", WIN, 55);
    const SubstCase cases[] = {
        {"LEFT: $enemiesLeft", "LEFT: " + content_facts::shown(content_facts::initialValue(LEVEL))},
        {"no names here", "no names here"},
        {"", ""},
        {"$x", "123"},
        {"$x$x", "123123"},
        {"a$x.b", "a123.b"},
        {"$$x", "$123"},
        {"$5", "55"},
        {"$5x", "0"}, // the run "5x" names nothing
        {"$missing!", "0!"},
        {"$", "$"},
        {"cost: $", "cost: $"},
        {"$-1", "$-1"},
        {"$ x", "$ x"},
        {"$\xc3\xa9", "$\xc3\xa9"},
    };
    for (const SubstCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: \"" << c.text << "\"");
        EXPECT_EQ(expand(c.text, 128), c.expected);
    }
}

TEST_F(Substitution, FormatsValuesWithPercentG) {
    // %g keeps six significant digits and turns to exponent form when the exponent is below -4 or
    // at least 6. So 0.0001 and 123456 stay plain, while 0.00001 and 1000000 do not.
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {5, "5"},
        {4.5f, "4.5"},
        {-3, "-3"},
        {-0.0f, "-0"},
        {0, "0"},
        {123456, "123456"},
        {1e6f, "1e+06"},
        {1234567, "1.23457e+06"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {1.0f / 3, "0.333333"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        setVar("v", WIN, c.value);
        EXPECT_EQ(expand("$v", 128), c.shown);
    }
    EXPECT_EQ(expand("$enemiesLeft", 128), content_facts::shown(content_facts::initialValue(LEVEL)))
        << "the Level's own variable";
}

TEST_F(Substitution, ShowsDivisionByZeroAsInf) {
    setVar("v", WIN, evalExprC("1 / 0", WIN));
    EXPECT_EQ(expand("[$v]", 128), "[inf]");
}

TEST_F(Substitution, KeepsToTheBufferSize) {
    const std::string plain125(125, 'p'), plain200(200, 'q');
    // The size includes the terminator: 125 letters, "12" and the terminator fill 128 bytes. With
    // size 1 only the terminator fits, which gives the empty string.
    const struct {
        std::string text;
        int32_t size;
        std::string expected;
    } cases[] = {
        {plain125 + "$x", 128, plain125 + "12"}, // the number is cut
        {plain125 + "$x tail", 128, plain125 + "12"},
        {plain200, 128, plain200.substr(0, 127)},
        {"$x", 4, "123"},
        {"$x", 3, "12"},
        {"ab$x", 4, "ab1"},
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"$x", 1, ""},
        {"abc", 1, ""},
        {"abc", 0, "<untouched>"},
        {"abc", -5, "<untouched>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", text: \"" << c.text << "\"");
        EXPECT_EQ(expand(c.text.c_str(), c.size), c.expected);
    }
}

TEST_F(Substitution, TakesAnOverlongNameWholeAsZero) {
    const std::string longest(63, 'a');
    setVar(longest.c_str(), WIN, 7);
    EXPECT_EQ(expand(("<$" + longest + ">").c_str(), 128), "<7>");
    // The 64th letter must be swallowed with the name. Cutting the name at 63 would print "<7a>",
    // or "<7>" if the rest were skipped.
    EXPECT_EQ(expand(("<$" + longest + "a>").c_str(), 128), "<0>");
    EXPECT_EQ(expand(("$" + std::string(300, 'z') + "!").c_str(), 128), "0!");
}

// ---- case-blind compare ----------------------------------------------------

TEST(CiEq, ComparesIgnoringTheCaseOfLetters) {
    // The results are exactly -1, 0 or 1. Letters are compared in lower case: "[" (91) comes
    // before "a" (97) but would come after "A" (65). "@" and "`" differ by 32, as the two cases of
    // a letter do, yet must not count as equal.
    const struct {
        const char* a;
        const char* b;
        int32_t sign;
    } cases[] = {
        {"self", "self", 0}, {"SELF", "self", 0},   {"Self", "self", 0}, {"sElF", "SeLf", 0},
        {"", "", 0},         {"selfie", "self", 1}, {"sel", "self", -1}, {"", "self", -1},
        {"a", "B", -1},      {"B", "a", 1},         {"[", "a", -1},      {"@", "`", -1},
        {"\x80", "a", -1}, // bytes compare as signed 8-bit values
        {"a", "\xff", 1},    {"\xc0", "\xe0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        int32_t result = ciEq(c.a, c.b);
        EXPECT_TRUE(result == c.sign) << "got " << result;
    }
}

} // namespace
