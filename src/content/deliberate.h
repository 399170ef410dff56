// What the content means on purpose where a check of the content would call
// it a slip: each case once, with its reason. The content check
// (check/content_check.h) reads this list and lets these cases pass.
#pragma once

#include <cstdint>

// What a check of the content can find wrong with it.
enum class ContentProblem : uint8_t {
    NoForm,            // the phrase matches no form of its kind
    LeftOver,          // words left over after the last field
    NotWhole,          // a field does not read whole ("1,5" for a number)
    Missing,           // a field is missing
    NotOneWord,        // a name that is not one word ("Level " ends in a blank)
    NoTemplate,        // no template of that name in the scene
    NoScene,           // no scene of that name
    NoImage,           // no image of that name
    NoText,            // no text of that name is shown in the scene
    NoSelf,            // "self" in a scene's rules, where there is no actor
    NotReached,        // the event never reaches a list of this kind
    NeverHolds,        // the condition never holds anywhere
    KeyFirstByteOnly,  // a key word longer than a byte: only its first byte counts
    BadOperator,       // a comparison that is none of == != > < >= <=
    NameTooLong,       // a name longer than its field
    VariableNeverRead, // set in the scene and read nowhere in it
    VariableNeverSet,  // read in the scene and set nowhere in it
    TimerNeverTested,  // started in the scene and tested nowhere in it
    TimerNeverStarted, // tested in the scene and started nowhere in it
    TextTooLong,       // a text longer than its field
    TextOutside,       // a text drawn partly outside the picture
    InNoList,          // a rule that no list holds
    NotEnabled,        // a rule whose enabled flag is 0
    NoRule,            // a list entry that is no rule's number
    SpriteOutOfRange,  // a template's sprite that is no image and not NO_SPRITE
    SameName,          // two templates of a scene, or two scenes, of one name
    NotFound,          // an entry of the deliberate list that matches nothing
    BadExpression,     // an expression the reader only reads by counting a slip as 0
    NoGlyph,           // a byte of a text that the font has no glyph for
    KeyNeverSet,       // a key no typed byte sets the flag of (a click or quit key)
    ListedTwice,       // a rule twice in one list
    NoCollision,       // a collision that cannot happen: a template that does not collide
    BadFlag,           // a flag (enabled, collides, initial) that is neither 0 nor 1
    TooMany,           // more texts, variables, timers or actors than the engine keeps
    NeverRunsOut,      // a timer started for no time, or for ever
    BadNumber,         // a number too large for its field
    RuleMoved,         // a rule put in the middle of the table, moving the ones behind it
};

// One deliberate case: the problem, the rule it is about (-1: any) and the
// name it is about (nullptr: any), with the reason it stays.
struct Deliberate {
    ContentProblem problem;
    int32_t rule;
    const char* name;
    const char* reason;
};

extern const Deliberate DELIBERATE[];
extern const int32_t DELIBERATE_COUNT;
// The line of deliberate.cpp that the list begins on, for the check's reports.
extern const int32_t DELIBERATE_LINE;
