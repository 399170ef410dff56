#include "world/expr.h"

#include "world/vars.h"

#include <cstdio>
#include <cstdlib>

const char* EEXPR = "";
int32_t EPOS = 0;
int32_t ESI = 0;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// The value of the variable named by the `length` bytes at `at`. A run too
// long for a name field names no variable and reads as 0.
float nameValue(const char* at, int32_t length, int32_t scene) {
    if (length >= NAME_SIZE) return 0.0f;
    char name[NAME_SIZE];
    for (int32_t i = 0; i < length; i++) name[i] = at[i];
    name[length] = '\0';
    return getVar(name, scene);
}

char atCursor() {
    return EEXPR[EPOS];
}

void skipBlanks() {
    while (isBlank(atCursor())) EPOS++;
}

float parseNumber() {
    const char* start = EEXPR + EPOS;
    char* end = nullptr;
    double value = std::strtod(start, &end);
    EPOS += int32_t(end - start);
    return float(value);
}

float parseName() {
    int32_t length = nameRunLength(EEXPR + EPOS);
    float value = nameValue(EEXPR + EPOS, length, ESI);
    EPOS += length;
    return value;
}

float parseGroup() {
    EPOS++; // "("
    float value = eParseExpr();
    if (atCursor() == ')') EPOS++;
    return value;
}

} // namespace

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameByte(char c) {
    return isNameStart(c) || isDigit(c);
}

int32_t nameRunLength(const char* at) {
    int32_t n = 0;
    while (isNameByte(at[n])) n++;
    return n;
}

float evalExprC(const char* text, int32_t scene) {
    EEXPR = text;
    EPOS = 0;
    ESI = scene;
    return eParseExpr();
}

// sum := term { ("+" | "-") term }
float eParseExpr() {
    float value = eParseTerm();
    skipBlanks();
    while (atCursor() == '+' || atCursor() == '-') {
        char op = EEXPR[EPOS++];
        float term = eParseTerm();
        skipBlanks();
        value = op == '+' ? value + term : value - term;
    }
    return value;
}

// product := factor { ("*" | "/") factor }
float eParseTerm() {
    float value = eParseFactor();
    skipBlanks();
    while (atCursor() == '*' || atCursor() == '/') {
        char op = EEXPR[EPOS++];
        float factor = eParseFactor();
        skipBlanks();
        value = op == '*' ? value * factor : value / factor;
    }
    return value;
}

// factor := "(" sum [")"] | "-" factor | number | name
// The end of the text counts as 0 and is never stepped over; any other byte
// is stepped over and counts as 0.
float eParseFactor() {
    skipBlanks();
    char c = atCursor();
    if (c == '(') return parseGroup();
    if (c == '-') {
        EPOS++;
        return -eParseFactor();
    }
    if (isDigit(c)) return parseNumber();
    if (isNameStart(c)) return parseName();
    if (c != '\0') EPOS++;
    return 0.0f;
}

// Appends the "%g" form of the value to out[o..limit), cut where the room
// ends, and returns the new o.
static int32_t appendValue(char* out, int32_t o, int32_t limit, float value) {
    char number[32];
    int32_t length = std::snprintf(number, sizeof number, "%g", double(value));
    for (int32_t i = 0; i < length && o < limit; i++) out[o++] = number[i];
    return o;
}

void substText(char* out, int32_t size, const char* text, int32_t scene) {
    if (size <= 0) return;
    const int32_t limit = size - 1;
    int32_t o = 0;
    const char* at = text;
    while (*at != '\0' && o < limit) {
        if (at[0] == '$' && isNameByte(at[1])) {
            int32_t length = nameRunLength(at + 1);
            o = appendValue(out, o, limit, nameValue(at + 1, length, scene));
            at += 1 + length;
        } else {
            out[o++] = *at++;
        }
    }
    out[o] = '\0';
}

// Folds A-Z to a-z; ordering compares bytes as signed 8-bit values.
static int8_t folded(char c) {
    return int8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

int32_t ciEq(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; a++, b++) {
        if (folded(*a) != folded(*b)) return folded(*a) < folded(*b) ? -1 : 1;
    }
    if (*a == *b) return 0;
    return int8_t(*a) < int8_t(*b) ? -1 : 1;
}
