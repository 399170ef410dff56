// The shapes of the rule language, as the condition and action tables read
// them: each form's text and kind, where it can hold, how the rest of the
// phrase behind its text is read, and an example. The handlers read their
// fields with the formats named here, so what a content check reads from
// these shapes is what the engine reads.
#pragma once

#include "rules/phrase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What a field of a phrase is.
enum class FieldKind : uint8_t {
    Key,          // a key word; only its first byte is the key
    Number,       // "%f"
    Integer,      // "%d"
    Operator,     // a comparison: == != > < >= <=
    VariableRead, // a variable's name, read
    VariableSet,  // a variable's name, given a value
    Expression,   // arithmetic over numbers and variable names
    TimerTested,  // a timer's name, tested
    TimerStarted, // a timer's name, started
    TemplateName, // a template of the scene
    ActorName,    // "self" or a template of the scene
    SceneName,    // a scene's name
    ImageName,    // an image's name
    TextShown,    // an on-screen text's name, placed by this phrase
    TextName,     // an on-screen text's name, placed by another phrase
    Message,      // a text with $names filled in
    Ignored,      // whatever follows, which the command does not read
};

// How one step reads the rest of a phrase.
enum class ReadHow : uint8_t {
    Scan,   // `text` is a scanf format; its conversions (but %n) are the fields
    Before, // the one field is the text before the first `text`; reading goes on behind it
    Rest,   // the one field is the whole rest
};

struct ReadStep {
    ReadHow how;
    const char* text; // the format or the separator; unused for Rest
    FieldKind fields[3];
    int8_t fieldCount;
};

// One way the rest of a phrase reads: its steps, in order.
struct PhraseShape {
    ReadStep steps[3];
    int8_t stepCount;
};

// Which rule lists a form can hold or act in.
enum class Reach : uint8_t { AnyList, SceneLists, TemplateLists, Never };

struct PhraseForm {
    std::string_view text;
    PhraseKind kind;
    Reach reach;
    std::span<const PhraseShape> shapes; // tried in order; none for a whole phrase
    const char* example;
};

// The condition forms and the action forms, each in the order the engine
// tries them.
std::span<const PhraseForm> conditionForms();
std::span<const PhraseForm> actionForms();

// The descriptions of a table of entries that each pair a `form` with its
// handler, in the table's order.
template <typename Entry, size_t N>
constexpr std::array<PhraseForm, N> formsOf(const std::array<Entry, N>& entries) {
    std::array<PhraseForm, N> forms{};
    for (size_t i = 0; i < N; i++) forms[i] = entries[i].form;
    return forms;
}

// ---- The formats and separators the handlers read with -----------------------
// Conditions.
inline constexpr const char* VARIABLE_COMPARES = "%63s %7s %f";
inline constexpr const char* TIMER_FIRES = " fires";
// Actor actions.
inline constexpr const char* MOVE_BY = "%63s by %f %f";
inline constexpr const char* MOVE_TO = "%63s to %f %f";
inline constexpr const char* MOVE_TO_ACTOR = "%63s to actor %63s";
inline constexpr const char* ROTATE_TO_MOUSE = "%63s to mouse%n";
inline constexpr const char* ROTATE_TO = "%63s to %f%n";
inline constexpr const char* ROTATE_TO_ACTOR = "%63s to actor %63s";
inline constexpr const char* ROTATE_BY = "%63s by %f%n";
inline constexpr const char* STEP = "%63s %f";
inline constexpr const char* CREATE_AT = "%63s at %63s";
inline constexpr const char* CREATE_XY = "%63s %f %f";
inline constexpr const char* CREATE = "%63s";
inline constexpr const char* SPRITE = "%63s %63s";
// Camera, variables, timers, texts.
inline constexpr const char* CAMERA_POSITION = "%f %f";
inline constexpr const char* VARIABLE_NAME = "%63s";
inline constexpr const char* TO_RANDOM = " to random ";
inline constexpr const char* RANDOM_RANGE = "%f %f";
inline constexpr const char* TO = " to ";
inline constexpr const char* TIMER_START = "%63s %f";
inline constexpr const char* TEXT_AT = " at ";
inline constexpr const char* TEXT_PLACE = "%f %f %d %n";
