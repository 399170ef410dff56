/*
 * Walks the text once by recursive descent: sum reads terms, term reads factors, and a factor in
 * parentheses goes back to sum. All of them move one shared cursor, which also gathers the names
 * and slips. A slip does not end the walk, so one expression can report several.
 */
#include "expression_reading.h"

#include "phrase_reading.h"
#include "world/expr.h"

#include <cstdlib>

namespace {

// The reader's cursor over the text, as world/expr.cpp walks it.
struct Cursor {
    const std::string& text;
    size_t at = 0;
    ExpressionReading reading;
};

char here(const Cursor& c) {
    return c.at < c.text.size() ? c.text[c.at] : '\0';
}

void skipBlanks(Cursor& c) {
    while (here(c) == ' ' || here(c) == '\t') c.at++;
}

void slip(Cursor& c, std::string what) {
    c.reading.slips.push_back(std::move(what) + " in " + quoted(c.text));
}

struct Operand {
    bool literalZero = false;
};

Operand sum(Cursor& c, const char* after);

// The caller has seen a digit, so strtod takes at least one byte. It takes an exponent too: "2e3"
// is one number.
Operand number(Cursor& c) {
    const char* start = c.text.c_str() + c.at;
    char* end = nullptr;
    double value = std::strtod(start, &end);
    c.at += size_t(end - start);
    return {value == 0};
}

Operand name(Cursor& c) {
    size_t length = size_t(nameRunLength(c.text.c_str() + c.at));
    c.reading.names.push_back(c.text.substr(c.at, length));
    c.at += length;
    return {};
}

Operand group(Cursor& c) {
    size_t open = c.at++;
    sum(c, "after \"(\"");
    if (here(c) == ')')
        c.at++;
    else
        slip(c, "the \"(\" at byte " + std::to_string(open + 1) + " is never closed");
    return {};
}

// factor := "(" sum ")" | "-" factor | number | name
Operand factor(Cursor& c, const char* after) {
    skipBlanks(c);
    char next = here(c);
    if (next == '(') return group(c);
    if (next == '-') {
        c.at++;
        return factor(c, "\"-\"");
    }
    if (next >= '0' && next <= '9') return number(c);
    if (isNameStart(next)) return name(c);
    // The ")" stays unread for the group around it: "(a + )" reports the missing operand and still
    // closes.
    if (next == '\0' || next == ')') {
        slip(c, std::string("a number or name is missing ") + after);
        return {};
    }
    slip(c, quoted(std::string(1, next)) + " is no number, name, \"(\" or \"-\"");
    c.at++;
    return {};
}

// term := factor { ("*" | "/") factor }
Operand term(Cursor& c, const char* after) {
    Operand value = factor(c, after);
    skipBlanks(c);
    while (here(c) == '*' || here(c) == '/') {
        char op = c.text[c.at++];
        Operand right = factor(c, op == '*' ? "after \"*\"" : "after \"/\"");
        // Zero is known for a bare number, also behind "-": "a / 0.0" and "a / -0" are named, "a /
        // (0)" is not, since group returns a plain operand.
        if (op == '/' && right.literalZero) slip(c, "a division by the number 0");
        skipBlanks(c);
        value = {};
    }
    return value;
}

// sum := term { ("+" | "-") term }
Operand sum(Cursor& c, const char* after) {
    Operand value = term(c, after);
    skipBlanks(c);
    while (here(c) == '+' || here(c) == '-') {
        char op = c.text[c.at++];
        term(c, op == '+' ? "after \"+\"" : "after \"-\"");
        skipBlanks(c);
        value = {};
    }
    return value;
}

} // namespace

ExpressionReading readExpression(const std::string& text) {
    Cursor c{text, 0, {}};
    skipBlanks(c);
    if (here(c) == '\0') {
        slip(c, "the expression is empty");
        return c.reading;
    }
    sum(c, "at the start");
    // sum has already passed any trailing blanks, so only real leftovers count: "a b" leaves "b".
    if (c.at < text.size())
        slip(c, "words left over after the expression: " + quoted(text.substr(c.at)));
    return c.reading;
}
