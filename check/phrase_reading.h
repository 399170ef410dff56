// Reading a phrase's rest the way the engine's handlers read it: through the
// shapes of its form (rules/phrase_forms.h), field by field, with the place
// and the reason where a shape stops. No judgement of the names read: that is
// the content check's.
#pragma once

#include "content/deliberate.h"
#include "rules/phrase_forms.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One field read: its kind, its text as written, and its value for a number.
struct Field {
    FieldKind kind;
    std::string text;
    double number;
};

// How far a shape read: the fields read, and the problem that stopped it.
struct Reading {
    std::vector<Field> fields;
    bool whole = true;
    ContentProblem problem = ContentProblem::NoForm;
    std::string detail;
    size_t reached = 0;     // bytes of the rest read before it stopped
    bool committed = false; // a separator the handler decides by was found
};

// The shape the engine's handler takes for this rest: the first that reads
// whole, unless an earlier one found the separator the handler decides by
// (" to random "), else the one that read furthest before it stopped.
Reading readRest(const char* rest, std::span<const PhraseShape> shapes);

// The word a field is described by in a report ("number", "variable").
const char* kindName(FieldKind kind);

bool isBlank(char c);
std::string quoted(std::string_view text);
// The word at `at`, after any blanks.
std::string wordAt(const char* at);
