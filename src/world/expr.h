// The rule language's arithmetic (numbers, variable names, + - * /, unary
// minus, parentheses), "$name" substitution in texts, and a case-blind compare.
#pragma once

#include <cstdint>

// The parse cursor: the text, the offset of the next byte, the scene whose
// variables names refer to.
extern const char* EEXPR;
extern int32_t EPOS;
extern int32_t ESI;

// Variable names: a letter or "_", then letters, digits and "_".
bool isNameStart(char c);
bool isNameByte(char c);
// The length of the run of name bytes at `at`.
int32_t nameRunLength(const char* at);

float evalExprC(const char* text, int32_t scene);
float eParseExpr();
float eParseTerm();
float eParseFactor();

// Copies text into out (size bytes, always NUL-terminated), replacing each
// "$name" with the variable's value formatted with "%g".
void substText(char* out, int32_t size, const char* text, int32_t scene);
// A case-blind comparison, not a yes-or-no test: it orders a and b as
// strcmp does, with A-Z read as a-z and bytes as signed 8-bit values, and
// returns 0 when they are equal that way, -1 when a comes first, 1 when b
// does. "Equal ignoring case" is ciEq(a, b) == 0.
int32_t ciEq(const char* a, const char* b);
