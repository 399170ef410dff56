// A check of the game's content for its author: every phrase read through the
// engine's own forms (rules/phrase_forms.h) as its handler reads it, every
// name looked up where its rule runs, every text's box as it is drawn, and
// the tables' own facts (lists, flags, sprites, names, what the engine
// keeps). The build runs it on the shipped content (check_main.cpp) and the
// tests on contents of their own; the game never does, and stays silent at
// run time, doing nothing with a phrase that does not read.
#pragma once

#include "content/deliberate.h"
#include "content/images.h"
#include "content/zephyr_outpost_pack.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Where a content's rows stand in its source; a file of nullptr and lines of
// 0 when unknown (a content built by a test).
struct ContentSource {
    const char* file = nullptr;                  // the rules, templates and scenes
    int32_t firstRuleLine = 0;                   // rule r's row is r lines below
    int32_t firstSceneLine = 0;                  // scene s's row is s lines below
    std::span<const int32_t> firstTemplateLines; // by scene, 0 for none
    const char* deliberateFile = nullptr;
    int32_t deliberateLine = 0; // the deliberate list's first line
};

// A game's content: the shipped one, or any other laid out the same way.
struct ContentTables {
    std::span<const SceneContent> scenes;
    std::span<const char* const> when; // rule r's condition
    std::span<const char* const> then; // rule r's action
    std::span<const uint8_t> enabled;  // rule r takes part when this is 1
    std::span<const ImageDef> images;
    std::span<const Deliberate> deliberate; // what it means on purpose
    ContentSource source = {};
};

// The shipped content, with where it stands (the files are the build's).
ContentTables shippedContent();

// One slip found.
struct ContentFinding {
    ContentProblem problem;
    int32_t rule;        // the rule it is in, -1 for none
    std::string name;    // the name or word at fault, if there is one
    std::string message; // the whole report, for the author
    const char* file;    // where it stands, nullptr when unknown
    int32_t line;        // 0 when unknown
};

// Every slip of the content that its deliberate list does not excuse, and
// every entry of that list that excuses nothing; empty when all is well.
// A message reads:
//   rule 3, in the list of template "Player" of scene "Level": "key dwn w":
//   matches no condition form
std::vector<ContentFinding> checkContent(const ContentTables& content);

// A finding as a compiler names an error: "file:line: message".
std::string compilerLine(const ContentFinding& finding);

// Rule r's row as a report shows it: its condition and action, quoted.
std::string ruleRows(const ContentTables& content, int32_t rule);
// The line of rule r's row in its source, 0 when unknown.
int32_t ruleLine(const ContentSource& source, int32_t rule);
