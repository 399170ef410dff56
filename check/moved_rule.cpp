/*
 * Finds an inserted rule by trial: for each place but the last it builds a renumbered copy of the
 * content, runs the given check on it and keeps the place if nothing but that rule's missing
 * listing is left. The kept places then become one finding, with the numbers written in the source
 * used to choose among them.
 */
#include "moved_rule.h"

#include "phrase_reading.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>

namespace {

// A copy of a content with its lists' entries from `from` on one more.
struct ShiftedContent {
    // The spans in tables and the pointers in the rows lead into these containers, so the struct
    // must outlive every use of tables.
    std::vector<SceneContent> scenes;
    std::vector<Deliberate> deliberate;
    // A deque leaves its elements in place as it grows, so pointers into earlier entries stay
    // good.
    std::deque<std::vector<Template>> templates;
    std::deque<std::vector<int32_t>> lists;
    ContentTables tables;
};

RuleList shifted(ShiftedContent& copy, const RuleList& list, int32_t from) {
    std::vector<int32_t>& rules = copy.lists.emplace_back(list.rules, list.rules + list.count);
    // With from 2, the list 1, 2, 5 becomes 1, 3, 6, and nothing names place 2.
    for (int32_t& rule : rules) rule += rule >= from ? 1 : 0;
    return {rules.data(), list.count};
}

void shift(ShiftedContent& copy, const ContentTables& content, int32_t from) {
    copy.tables = content;
    for (const SceneContent& scene : content.scenes) {
        SceneContent moved = scene;
        std::vector<Template>& templates =
            copy.templates.emplace_back(scene.templates, scene.templates + scene.templateCount);
        for (Template& t : templates) t.actions = shifted(copy, t.actions, from);
        moved.templates = templates.data();
        moved.actions = shifted(copy, scene.actions, from);
        copy.scenes.push_back(moved);
    }
    // Set only after the loop, since push_back may move the scenes to new storage.
    copy.tables.scenes = copy.scenes;
    for (Deliberate entry : content.deliberate) {
        entry.rule += entry.rule >= from ? 1 : 0;
        copy.deliberate.push_back(entry);
    }
    copy.tables.deliberate = copy.deliberate;
}

bool onlyUnlisted(const std::vector<ContentFinding>& findings, int32_t rule) {
    for (const ContentFinding& f : findings)
        if (f.problem != ContentProblem::InNoList || f.rule != rule) return false;
    return true;
}

// An insertion makes the table longer than the lists know: ten listed rules end at 9, so rule 10
// is then named by none.
bool lastRuleUnlisted(const std::vector<ContentFinding>& findings, int32_t last) {
    for (const ContentFinding& f : findings)
        if (f.problem == ContentProblem::InNoList && f.rule == last) return true;
    return false;
}

} // namespace

std::vector<int32_t> movedRulePlaces(const ContentTables& content,
                                     const std::vector<ContentFinding>& findings, CheckOf check) {
    int32_t count = int32_t(std::min(content.when.size(), content.then.size()));
    std::vector<int32_t> places;
    if (findings.size() < 2 || !lastRuleUnlisted(findings, count - 1)) return places;
    // The last place is left out, as a rule there moves no other.
    for (int32_t k = 0; k + 1 < count; k++) {
        ShiftedContent copy;
        shift(copy, content, k);
        if (onlyUnlisted(check(copy.tables), k)) places.push_back(k);
    }
    return places;
}

namespace {

// The number written before each rule's row in the source, "/* 12 */", or
// -1 for a row without one; empty when the source is not at hand.
std::vector<int32_t> writtenNumbers(const ContentSource& source, size_t count) {
    std::vector<int32_t> numbers;
    std::ifstream file(source.file ? source.file : "");
    std::string line;
    for (int32_t at = 1; file && std::getline(file, line); at++) {
        // Lines count from 1. From the first rule's line on, each line fills one slot, so
        // numbers[r] belongs to rule r.
        if (at < source.firstRuleLine) continue;
        if (numbers.size() == count) break;
        int32_t number = -1;
        if (std::sscanf(line.c_str(), " /* %d */", &number) != 1) number = -1;
        numbers.push_back(number);
    }
    return numbers;
}

// Of the places a rule may have been put at, the one whose row's written
// number is not its place, when the source says.
int32_t writtenPlace(const ContentSource& source, size_t count,
                     const std::vector<int32_t>& places) {
    std::vector<int32_t> numbers = writtenNumbers(source, count);
    // The first mismatch wins, and a row without a number is one: with rows written 0, 1, none, 2
    // and places 1 and 2, row 1 agrees and 2 is returned.
    for (int32_t k : places)
        if (size_t(k) < numbers.size() && numbers[size_t(k)] != k) return k;
    return -1;
}

} // namespace

ContentFinding movedRuleFinding(const ContentTables& content, const std::vector<int32_t>& places) {
    int32_t written = writtenPlace(content.source, content.when.size(), places);
    bool one = written >= 0 || places.size() == 1;
    // places must not be empty here. When a range remains, its first place gives the finding its
    // rule and line.
    int32_t rule = written >= 0 ? written : places.front();
    const char* why = " moves every rule behind it one place on, and the lists name rules by "
                      "their place: put the new rule at the end of the table";
    std::string message = one ? "rule " + std::to_string(rule) + ": " + ruleRows(content, rule) +
                                    ": a rule put in the middle" + why
                              : "rules " + std::to_string(places.front()) + " to " +
                                    std::to_string(places.back()) +
                                    ": one of them, put in the middle of the table," + why;
    return {ContentProblem::RuleMoved,     rule, "", message, content.source.file,
            ruleLine(content.source, rule)};
}
