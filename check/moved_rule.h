// A rule put in the middle of the rule table, named as that. The lists name
// rules by their place, so a rule put at place k moves every rule behind it
// one place on, and the lists name the wrong ones: many symptoms of one
// cause. The content with every list entry from k on moved one place on too
// reads clean but for the new rule, in no list, when that is what happened.
#pragma once

#include "content_check.h"

#include <cstdint>
#include <vector>

// The whole check of a content, before this one.
using CheckOf = std::vector<ContentFinding> (*)(const ContentTables& content);

// The places a rule may have been put at, given what `check` found in the
// content: each from which on moving the lists' entries leaves only that
// rule unlisted. Where the rules before and after it read well in the same
// list, it could be either; empty when no such place explains the findings.
std::vector<int32_t> movedRulePlaces(const ContentTables& content,
                                     const std::vector<ContentFinding>& findings, CheckOf check);

// The one report of a rule put at one of these places: the place whose row's
// written number ("/* 12 */") is not its place, when the source says, else
// the one place or the range of them.
ContentFinding movedRuleFinding(const ContentTables& content, const std::vector<int32_t>& places);
