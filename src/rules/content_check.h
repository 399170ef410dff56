// A check of the game's content for its author: every phrase read through the
// engine's own forms (rules/phrase_forms.h), every name looked up where its
// rule runs, and the tables' own facts (lists, flags, sprites, names). It is
// run by the tests, never by the game, which stays silent at run time and
// does nothing with a phrase that does not read.
#pragma once

#include "content/deliberate.h"
#include "content/images.h"
#include "content/zephyr_outpost_pack.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A game's content: the shipped one, or any other laid out the same way.
struct ContentTables {
    std::span<const SceneContent> scenes;
    std::span<const char* const> when; // rule r's condition
    std::span<const char* const> then; // rule r's action
    std::span<const uint8_t> enabled;  // rule r takes part when this is 1
    std::span<const ImageDef> images;
    std::span<const Deliberate> deliberate; // what it means on purpose
};

ContentTables shippedContent();

// One slip found.
struct ContentFinding {
    ContentProblem problem;
    int32_t rule;        // the rule it is in, -1 for none
    std::string name;    // the name or word at fault, if there is one
    std::string message; // the whole report, for the author
};

// Every slip of the content that its deliberate list does not excuse, and
// every entry of that list that excuses nothing; empty when all is well.
// A message reads:
//   rule 3, in the list of template "Player" of scene "Level": "key dwn w":
//   matches no condition form
std::vector<ContentFinding> checkContent(const ContentTables& content);
