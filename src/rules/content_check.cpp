/*
 * Checks scene and rule tables by reading their phrases through conditionForms and actionForms,
 * and returns the slips as findings. checkContent hands a Check to run, which first lists the
 * places where rules stand (a scene's own list and its templates' lists), then splits each listed
 * phrase into fields, checks those fields and records the names they use. Only then can checkNames
 * compare uses across a scene, and checkTables tell which rules no list holds. Last, excuse drops
 * the findings that the deliberate list covers. Recorded uses point into the list of places, so
 * that list must be complete before the first phrase is read.
 */
#include "rules/content_check.h"

#include "content/font.h"
#include "rules/phrase_forms.h"
#include "world/expr.h"
#include "world/state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Gathers the program's own tables in the order of ContentTables' members. The deliberate list is
// bounded by DELIBERATE_COUNT, so that count decides how many of its entries take part.
ContentTables shippedContent() {
    return {SCENES,         ACTION_WHEN, ACTION_THEN,
            ACTION_ENABLED, IMAGES,      std::span(DELIBERATE, size_t(DELIBERATE_COUNT))};
}

namespace {

using enum ContentProblem;

// ---- Reading a phrase's rest through one shape --------------------------------

struct Field {
    // Decides which check the text goes through in checkField, and how the field is called in
    // messages.
    FieldKind kind;
    std::string text;
    // Filled only by the %f and %d conversions; other fields leave it 0.
    float number;
};

// How far a shape read: the fields read, and the problem that stopped it.
struct Reading {
    // Kept even when the shape stops, because readRest compares how many fields each shape got.
    std::vector<Field> fields;
    // Starts true and is cleared only by fail, so a reading that met no trouble needs no closing
    // step.
    bool whole = true;
    ContentProblem problem = NoForm;
    std::string detail;
};

// These are the six bytes that scanf skips as white space in the "C" locale, so words end here
// where a %s conversion ends them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

// The word at `at`, after any blanks.
std::string wordAt(const char* at) {
    while (isBlank(*at)) at++;
    const char* end = at;
    while (*end && !isBlank(*end)) end++;
    // Empty when only blanks are left; scanPiece then reports the missing field without naming a
    // word that stands in its place.
    return std::string(at, end);
}

// The word around `end`, as far back as `start`: the field a scan stopped in.
std::string wordAround(const char* start, const char* end) {
    // Going back matters when a conversion stops inside a word: for "4px" read as a number, `end`
    // is at the p, and the word returned is the whole "4px".
    const char* from = end;
    while (from > start && !isBlank(from[-1])) from--;
    const char* to = end;
    while (*to && !isBlank(*to)) to++;
    return std::string(from, to);
}

// Indexed by FieldKind, so the words must stand in the order of its enumerators. Kinds that differ
// only in use, such as a variable read and a variable set, share a word.
const char* const KIND_NAMES[] = {
    "key",        "number",    "whole number", "comparison", "variable", "variable",
    "expression", "timer",     "timer",        "template",   "actor",    "scene",
    "image",      "text name", "text name",    "message",    "rest",
};
// Catches a kind added or removed without its word, provided Ignored stays the last enumerator. It
// compares counts only, so two swapped kinds would still compile and give misleading messages.
static_assert(std::size(KIND_NAMES) == size_t(FieldKind::Ignored) + 1);

const char* kindName(FieldKind kind) {
    return KIND_NAMES[size_t(kind)];
}

// Leaves the fields read so far in place. A later call would overwrite the problem and detail, so
// callers return once a step has failed.
void fail(Reading& reading, ContentProblem problem, std::string detail) {
    reading.whole = false;
    reading.problem = problem;
    reading.detail = std::move(detail);
}

// One scanf conversion of a format, with the literal text before it, read
// the way the whole format would read it there. False when it stops.
bool scanPiece(Reading& reading, const char*& at, std::string_view literal,
               std::string_view conversion, FieldKind kind) {
    // Covers an empty literal as well, as when a format ends in "%f%n": the piece for that %n has
    // nothing to match and cannot fail.
    if (conversion.empty() && literal.find_first_not_of(' ') == std::string_view::npos) {
        while (isBlank(*at)) at++; // a blank matches any run of blanks, none too
        return true;
    }
    // The added %n tells how far the piece got. With literal " by " and conversion "%f", the piece
    // " by %f%n" read at " by 0 -4" gives number 0 and consumed 5, and the next piece starts at "
    // -4".
    std::string piece = std::string(literal) + std::string(conversion) + "%n";
    // Stays -1 when sscanf stops before the %n, which is how a literal that does not match is
    // noticed.
    int consumed = -1;
    // A %s conversion must carry a width of at most 255, since sscanf stores that many bytes and a
    // terminator here.
    char word[256];
    float number = 0;
    int integer = 0;
    char type = conversion.empty() ? '\0' : conversion.back();
    int read = 0;
    if (type == 's')
        read = std::sscanf(at, piece.c_str(), word, &consumed);
    else if (type == 'f')
        read = std::sscanf(at, piece.c_str(), &number, &consumed);
    else if (type == 'd')
        read = std::sscanf(at, piece.c_str(), &integer, &consumed);
    else
        read = std::sscanf(at, piece.c_str(), &consumed);
    // sscanf does not count %n in its result. A piece with a conversion must therefore return 1,
    // while a bare literal returns no useful count and is judged by `consumed` alone.
    bool fieldRead = type == '\0' ? consumed >= 0 : read == 1 && consumed >= 0;
    if (!fieldRead) {
        std::string expected = type == '\0' ? quoted(literal) : kindName(kind);
        std::string found = wordAt(at);
        fail(reading, Missing,
             found.empty()
                 ? "a field is missing: " + expected
                 : "a field is missing: " + expected + " where " + quoted(found) + " stands");
        return false;
    }
    const char* end = at + consumed;
    // sscanf accepts a field that ends in the middle of a word: "4px" reads as 4, and a width of
    // 63 cuts a word of 70 bytes. A byte other than a blank right behind the field shows both
    // cases, which differ only in the problem reported.
    if (type != '\0' && *end && !isBlank(*end)) {
        std::string whole = wordAround(at, end);
        fail(reading, type == 's' ? NameTooLong : NotWhole,
             type == 's' ? quoted(whole) + " is longer than its field, " + std::string(conversion)
                         : quoted(whole) + " does not read whole as a " + kindName(kind));
        return false;
    }
    // A word is kept as sscanf stored it; a number keeps its written form as text beside its
    // value, for messages. A bare literal adds no field.
    if (type == 's')
        reading.fields.push_back({kind, word, 0});
    else if (type != '\0')
        reading.fields.push_back(
            {kind, wordAround(at, end), type == 'f' ? number : float(integer)});
    at = end;
    return true;
}

// Reads a scanf format piece by piece, each conversion with the literal
// before it; a "%n" reads nothing and only ends its piece.
bool scanFormat(Reading& reading, const char*& at, const ReadStep& step) {
    std::string_view format = step.text;
    // Counts only the conversions that yield a value, so step.fields must list its kinds in the
    // order of those conversions, with no entry for a %n.
    int32_t field = 0;
    size_t from = 0;
    while (from < format.size()) {
        size_t percent = format.find('%', from);
        if (percent == std::string_view::npos) {
            return scanPiece(reading, at, format.substr(from), "", FieldKind::Ignored);
        }
        // A conversion is taken as a percent sign, optional width digits and one letter. A format
        // with flags, "%%" or a two-letter conversion such as "%lf" would be split in the wrong
        // place. "%63s by %f" falls into the pieces "%63s" and " by %f".
        size_t conversionEnd = percent + 1;
        while (conversionEnd < format.size() && format[conversionEnd] >= '0' &&
               format[conversionEnd] <= '9')
            conversionEnd++;
        std::string_view literal = format.substr(from, percent - from);
        std::string_view conversion = format.substr(percent, conversionEnd + 1 - percent);
        from = conversionEnd + 1;
        // The literal before a %n still has to match, though no field comes of it.
        if (conversion.back() == 'n') {
            if (!scanPiece(reading, at, literal, "", FieldKind::Ignored)) return false;
            continue;
        }
        if (!scanPiece(reading, at, literal, conversion, step.fields[field++])) return false;
    }
    return true;
}

// Runs the shape's steps in order, each going on where the one before stopped. On failure the
// fields of the earlier steps stay in the result, so the caller can tell how close the shape came.
Reading readShape(const char* rest, const PhraseShape& shape) {
    Reading reading;
    const char* at = rest;
    for (int32_t s = 0; s < shape.stepCount; s++) {
        const ReadStep& step = shape.steps[s];
        // Takes everything that is left, blanks included, so a step behind this one would find an
        // empty text.
        if (step.how == ReadHow::Rest) {
            reading.fields.push_back({step.fields[0], at, 0});
            at += std::strlen(at);
        } else if (step.how == ReadHow::Before) {
            // The first occurrence of the marker ends the field. What stands before it may be
            // empty or hold several words; that is left to checkName.
            const char* found = std::strstr(at, step.text);
            if (!found) {
                fail(reading, Missing, "a field is missing: " + quoted(step.text));
                return reading;
            }
            reading.fields.push_back({step.fields[0], std::string(at, found), 0});
            at = found + std::strlen(step.text);
        } else if (!scanFormat(reading, at, step)) {
            return reading;
        }
    }
    // Even one blank at the end counts as left over, unless the last format ends by skipping
    // blanks.
    if (*at) fail(reading, LeftOver, "words left over after the last field: " + quoted(at));
    return reading;
}

// The first shape that reads whole, else the one that read the most fields.
Reading readRest(const char* rest, std::span<const PhraseShape> shapes) {
    // Also the answer for a form without shapes: it counts as whole unless text follows the form's
    // own words.
    Reading best;
    bool any = false;
    for (const PhraseShape& shape : shapes) {
        Reading reading = readShape(rest, shape);
        if (reading.whole) return reading;
        // The comparison is strict, so among shapes that read equally many fields the earlier one
        // supplies the message.
        if (!any || reading.fields.size() > best.fields.size()) best = reading;
        any = true;
    }
    if (!any && *rest)
        fail(best, LeftOver, "words left over after the last field: " + quoted(rest));
    return best;
}

// ---- Where a rule runs, and the names used there -----------------------------

// A rule list: its scene, and whether it is the scene's own.
struct Place {
    int32_t scene;
    const Template* tmpl; // nullptr for the scene's own rules
    std::string where;
};

// One name as one rule uses it in one list. A rule listed in two places leaves a use for each,
// since a name may be fine in one scene and unknown in another.
struct Use {
    FieldKind kind;
    std::string name;
    int32_t rule;
    const Place* place;
    const char* phrase;
    float x = 0;
    int32_t scale = 0;
    size_t length = 0;  // of a message, with each $name at least a byte
    bool shows = false; // a message that "show text" places
};

// What a check has seen so far: the lists, the names used in them, how often
// each rule is listed, and the slips found.
struct Check {
    const ContentTables& content;
    std::vector<Place> places;
    std::vector<Use> uses;
    // Indexed by rule number; run gives it one zero per condition row before a list is read.
    std::vector<int32_t> listed;
    std::vector<ContentFinding> found;
};

// A scene without a name is shown as an empty pair of quotes. The index must be within the scenes
// table.
std::string sceneName(const ContentTables& content, int32_t scene) {
    const char* name = content.scenes[size_t(scene)].name;
    return quoted(name ? name : "");
}

// Builds the message from the parts at hand: rule 3 in a template's list gives "rule 3, in the
// list of template ... of scene ...: "phrase": detail". A negative rule, a null place or a null
// phrase leaves its part out together with its separator.
void report(Check& c, ContentProblem problem, int32_t rule, const Place* place, const char* phrase,
            const std::string& name, const std::string& detail) {
    // Findings with neither a rule nor a name are not compared, as nothing would tell two of them
    // apart. When a finding repeats, the first place met is the one the message names.
    for (const ContentFinding& earlier : c.found)
        if (earlier.problem == problem && earlier.rule == rule && earlier.name == name &&
            (rule >= 0 || name.size() > 0))
            return; // a rule shared by several lists says it once
    std::string message = rule >= 0 ? "rule " + std::to_string(rule) : std::string();
    if (place) message += (message.empty() ? "" : ", ") + place->where;
    if (phrase) message += ": " + quoted(phrase);
    message += (message.empty() ? "" : ": ") + detail;
    c.found.push_back({problem, rule, name, message});
}

bool hasTemplate(const Check& c, int32_t scene, const std::string& name) {
    const SceneContent& s = c.content.scenes[size_t(scene)];
    for (int32_t i = 0; i < s.templateCount; i++)
        if (name == s.templates[i].name) return true;
    return false;
}

// Fields taken as the rest of a phrase keep their blanks, so "Enemy1 " fails to match the template
// "Enemy1". The two look alike in a message, hence the hint.
std::string blankHint(const std::string& name) {
    bool blank = !name.empty() && (isBlank(name.front()) || isBlank(name.back()));
    return blank ? " (the name has a blank at an end)" : "";
}

// One rule's phrase in one list, where a field's names are used and its
// slips reported.
struct Site {
    Check& c;
    int32_t rule;
    const char* phrase;
    const Place& place;
};

void say(const Site& at, ContentProblem problem, const std::string& name,
         const std::string& detail) {
    report(at.c, problem, at.rule, &at.place, at.phrase, name, detail);
}

// Only records the name. Whether it is also set, tested or shown can depend on a rule read later,
// so checkNames judges it once the lists are done.
void use(const Site& at, FieldKind kind, const std::string& name) {
    at.c.uses.push_back({kind, name, at.rule, &at.place, at.phrase});
}

// The variables an expression reads: its name runs, numbers skipped.
void useExpression(const Site& at, const std::string& expression) {
    // Operators, brackets and blanks are stepped over one byte at a time. "enemiesLeft-1" records
    // enemiesLeft, skips the minus and lets strtod take the 1. Numbers go first so that a letter
    // inside one, as in 1e5, is not taken for a variable.
    for (const char* from = expression.c_str(); *from;) {
        if ((*from >= '0' && *from <= '9') || *from == '.') {
            char* end = nullptr;
            std::strtod(from, &end);
            // A lone "." is no number and strtod does not move, so one byte is skipped to keep the
            // loop going.
            from = end > from ? end : from + 1;
        } else if (isNameStart(*from)) {
            int32_t length = nameRunLength(from);
            use(at, FieldKind::VariableRead, std::string(from, size_t(length)));
            from += length;
        } else {
            from++;
        }
    }
}

// A text's message: the variables its $names read, its length with each
// $name at least a byte, and for "show text" where it stands.
void checkMessage(const Site& at, const std::string& message, const Reading& reading) {
    // Each turn of the loop counts one byte, whether it passes a plain byte or a whole $name:
    // "LEFT: $enemiesLeft" counts 6 + 1 = 7. A dollar sign with no name byte behind it counts as
    // itself.
    size_t length = 0;
    for (const char* from = message.c_str(); *from; length++) {
        if (from[0] == '$' && isNameByte(from[1])) {
            int32_t run = nameRunLength(from + 1);
            use(at, FieldKind::VariableRead, std::string(from + 1, size_t(run)));
            from += 1 + run;
        } else {
            from++;
        }
    }
    // One byte of the array is kept for the terminator. As the count is the least the text can
    // need, a text reported here is too long whatever its variables hold.
    const size_t room = sizeof(TextItem::text) - 1;
    if (length > room)
        say(at, TextTooLong, message,
            "the text has " + std::to_string(length) + " bytes, more than a text's " +
                std::to_string(room));
    // Recorded under the text's name, the first field, and not under the message, so that
    // checkNames can pair a changed message with the place where the text was shown.
    Use text{FieldKind::Message, reading.fields.front().text, at.rule, &at.place, at.phrase};
    text.length = length;
    // The field count tells the two commands apart. Adding fields to another form that carries a
    // message would make it pass for "show text" here.
    if (reading.fields.size() > 3) { // "show text": name, x, y, scale, message
        text.x = reading.fields[1].number;
        text.scale = int32_t(reading.fields[3].number);
        text.shows = true;
    }
    at.c.uses.push_back(text);
}

// The same six operators that compare in conditions.cpp knows; it answers false for others. A new
// operator has to be added in both places.
bool isOperator(const std::string& word) {
    static const char* const OPERATORS[] = {"==", "!=", ">", "<", ">=", "<="};
    for (const char* op : OPERATORS)
        if (word == op) return true;
    return false;
}

bool isScene(const ContentTables& content, const std::string& name) {
    for (const SceneContent& s : content.scenes)
        if (s.name && name == s.name) return true;
    return false;
}

bool isImage(const ContentTables& content, const std::string& name) {
    for (const ImageDef& image : content.images)
        if (name == image.name) return true;
    return false;
}

// A variable's or a timer's name: one word that fits its field.
void checkName(const Site& at, FieldKind kind, const std::string& name) {
    // Comparing with wordAt rejects blanks at either end or inside: for "my timer" it returns
    // "my". A name refused here is not recorded as a use, so it brings no second finding about
    // being unset or untested.
    if (name.empty() || wordAt(name.c_str()) != name)
        say(at, NotOneWord, name, quoted(name) + " is not one word" + blankHint(name));
    else if (name.size() > size_t(NAME_SIZE - 1))
        say(at, NameTooLong, name, quoted(name) + " is longer than a name's 63 bytes");
    else
        use(at, kind, name);
}

// Handles one field by its kind. Names that can be looked up in the tables are settled here;
// variables, timers and changed texts are only recorded. `reading` is needed for messages, which
// draw on the fields beside them.
void checkField(const Site& at, const Field& field, const Reading& reading) {
    const std::string& name = field.text;
    const ContentTables& content = at.c.content;
    switch (field.kind) {
    case FieldKind::Key:
        if (name.empty()) say(at, Missing, name, "a field is missing: key");
        if (name.size() > 1)
            say(at, KeyFirstByteOnly, name,
                "only the first byte of " + quoted(name) + " is the key");
        break;
    case FieldKind::Operator:
        if (!isOperator(name))
            say(at, BadOperator, name, quoted(name) + " is none of == != > < >= <=");
        break;
    case FieldKind::VariableRead:
    case FieldKind::VariableSet:
    case FieldKind::TimerTested:
    case FieldKind::TimerStarted:
        checkName(at, field.kind, name);
        break;
    case FieldKind::Expression:
        useExpression(at, name);
        break;
    case FieldKind::Message:
        checkMessage(at, name, reading);
        break;
    case FieldKind::TextShown:
        // Only the length is checked: the name itself is recorded by checkMessage, together with
        // the text's position and scale.
        if (name.size() > sizeof(TextItem::name) - 1)
            say(at, NameTooLong, name,
                quoted(name) + " is longer than a text name's " +
                    std::to_string(sizeof(TextItem::name) - 1) + " bytes");
        break;
    case FieldKind::TextName:
        use(at, field.kind, name);
        break;
    case FieldKind::ActorName:
        if (name == "self") {
            if (!at.place.tmpl)
                say(at, NoSelf, name, "\"self\" names no actor in a scene's own rules");
            break;
        }
        // Apart from "self", an actor is named by its template, so the same lookup applies.
        [[fallthrough]];
    case FieldKind::TemplateName:
        if (!hasTemplate(at.c, at.place.scene, name))
            say(at, NoTemplate, name,
                "scene " + sceneName(content, at.place.scene) + " has no template " + quoted(name) +
                    blankHint(name));
        break;
    case FieldKind::SceneName:
        if (!isScene(content, name))
            say(at, NoScene, name, "there is no scene " + quoted(name) + blankHint(name));
        break;
    case FieldKind::ImageName:
        if (!isImage(content, name)) say(at, NoImage, name, "there is no image " + quoted(name));
        break;
    case FieldKind::Ignored:
        if (!name.empty())
            say(at, LeftOver, name, "words left over after the last field: " + quoted(name));
        break;
    // Nothing is left to check, as scanPiece has already refused a number that does not read
    // whole.
    case FieldKind::Number:
    case FieldKind::Integer:
        break;
    }
}

// Takes the first form that matches, as evalCondText does, so a phrase is judged by the form that
// would decide it. That is why "mouse clicked on " must stand before "mouse clicked" in the forms
// only if both could match; their order here is the order of the span.
void checkPhrase(Check& c, int32_t rule, const char* phrase, std::span<const PhraseForm> forms,
                 const char* what, const Place& place) {
    if (!phrase) {
        report(c, Missing, rule, &place, nullptr, "", std::string("the rule has no ") + what);
        return;
    }
    for (const PhraseForm& form : forms) {
        const char* rest = matchPhrase(phrase, form.text, form.kind);
        if (!rest) continue;
        // A reach problem does not end the check: the fields are still read, so a misplaced phrase
        // with a wrong name gives both findings.
        if (form.reach == Reach::Never)
            report(c, NeverHolds, rule, &place, phrase, "", "this condition never holds");
        if (form.reach == Reach::SceneLists && place.tmpl)
            report(c, NotReached, rule, &place, phrase, "",
                   quoted(form.text) + " reaches only a scene's own rules");
        // The problem depends on the shapes: in a scene's own rules "actor created", which has
        // none, gives NoSelf, while "collision with Enemy1" gives NotReached.
        if (form.reach == Reach::TemplateLists && !place.tmpl)
            report(c, form.shapes.empty() ? NoSelf : NotReached, rule, &place, phrase, "",
                   quoted(form.text) + " holds or acts only in a template's rules");
        Reading reading = readRest(rest, form.shapes);
        if (!reading.whole) {
            report(c, reading.problem, rule, &place, phrase, "", reading.detail);
            return;
        }
        const Site site{c, rule, phrase, place};
        for (const Field& field : reading.fields) checkField(site, field, reading);
        return;
    }
    report(c, NoForm, rule, &place, phrase, "", std::string("matches no ") + what + " form");
}

void checkList(Check& c, const RuleList& list, const Place& place) {
    for (int32_t i = 0; i < list.count; i++) {
        int32_t rule = list.rules[i];
        // The negative test comes first, as a negative number cast to size_t would turn into a
        // huge one. The bad number is passed as the finding's name, with -1 as rule, so that
        // different bad numbers are reported separately.
        if (rule < 0 || size_t(rule) >= c.content.when.size()) {
            report(c, NoRule, -1, &place, nullptr, std::to_string(rule),
                   "entry " + std::to_string(i) + ", " + std::to_string(rule) +
                       ", is no rule's number");
            continue;
        }
        // Counted before the phrases are checked, so a rule with a faulty phrase still counts as
        // listed.
        c.listed[size_t(rule)]++;
        checkPhrase(c, rule, c.content.when[size_t(rule)], conditionForms(), "condition", place);
        if (size_t(rule) < c.content.then.size())
            checkPhrase(c, rule, c.content.then[size_t(rule)], actionForms(), "action", place);
    }
}

// Within one scene: every variable and timer both set and used, every text
// that is changed also shown, and every shown text inside the picture.
void checkNames(Check& c, int32_t scene) {
    auto inScene = [&](const Use& u) { return u.place->scene == scene; };
    auto has = [&](FieldKind kind, const std::string& name) {
        for (const Use& u : c.uses)
            if (inScene(u) && u.kind == kind && u.name == name) return true;
        return false;
    };
    auto shown = [&](const std::string& name) {
        for (const Use& u : c.uses)
            if (inScene(u) && u.shows && u.name == name) return true;
        return false;
    };
    std::string sceneText = sceneName(c.content, scene);
    const SceneContent& s = c.content.scenes[size_t(scene)];
    // The initial variable needs no rule to set it, but one should read it. This finding belongs
    // to no rule or list, hence the -1 and the null places.
    if (s.varName && !has(FieldKind::VariableRead, s.varName))
        report(c, VariableNeverRead, -1, nullptr, nullptr, s.varName,
               "variable " + quoted(s.varName) + ", the initial variable of scene " + sceneText +
                   ", is never read in it");
    for (const Use& u : c.uses) {
        if (!inScene(u)) continue;
        std::string name = quoted(u.name);
        // Spares the initial variable from the "never set" finding below, since the scene itself
        // gives it a value.
        bool initial = s.varName && u.name == s.varName;
        if (u.kind == FieldKind::VariableSet && !has(FieldKind::VariableRead, u.name))
            report(c, VariableNeverRead, u.rule, u.place, u.phrase, u.name,
                   "variable " + name + " is set and never read in scene " + sceneText);
        if (u.kind == FieldKind::VariableRead && !initial && !has(FieldKind::VariableSet, u.name))
            report(c, VariableNeverSet, u.rule, u.place, u.phrase, u.name,
                   "variable " + name + " is read and never set in scene " + sceneText);
        if (u.kind == FieldKind::TimerStarted && !has(FieldKind::TimerTested, u.name))
            report(c, TimerNeverTested, u.rule, u.place, u.phrase, u.name,
                   "timer " + name + " is started and never tested in scene " + sceneText);
        if (u.kind == FieldKind::TimerTested && !has(FieldKind::TimerStarted, u.name))
            report(c, TimerNeverStarted, u.rule, u.place, u.phrase, u.name,
                   "timer " + name + " is tested and never started in scene " + sceneText);
        if (u.kind == FieldKind::TextName && !shown(u.name))
            report(c, NoText, u.rule, u.place, u.phrase, u.name,
                   "no rule of scene " + sceneText + " shows a text " + name);
    }
    // A text's placement is where "show text" put it; "set text" keeps it.
    for (const Use& placed : c.uses) {
        if (!inScene(placed) || !placed.shows) continue;
        // Includes the message of the "show text" itself, whose use bears the same name, as well
        // as those of "set text". A text shown at two places has its messages measured at both.
        for (const Use& u : c.uses) {
            if (!inScene(u) || u.kind != FieldKind::Message || u.name != placed.name) continue;
            // A text at x 8 with 16 bytes at scale 2 ends at 8 + 32 glyph advances. Ending exactly
            // on the picture's edge passes. Each $name counts as one byte, so a longer value can
            // reach further than this.
            float right = placed.x + float(u.length) * float(GLYPH_ADVANCE) * float(placed.scale);
            if (right > float(SCREEN_WIDTH))
                report(c, TextTooWide, u.rule, u.place, u.phrase, u.name,
                       "text " + quoted(u.name) + " runs to x " + std::to_string(int32_t(right)) +
                           ", past the picture's " + std::to_string(SCREEN_WIDTH) + " pixels");
        }
    }
}

// Looks at the tables themselves and not at phrases. It relies on the listing counts, so it has to
// run after checkList has gone through the places.
void checkTables(Check& c) {
    for (size_t r = 0; r < c.content.when.size(); r++) {
        int32_t rule = int32_t(r);
        std::string rows =
            quoted(c.content.when[r] ? c.content.when[r] : "") + " / " +
            quoted(c.content.then.size() > r && c.content.then[r] ? c.content.then[r] : "");
        if (c.listed[r] == 0)
            report(c, InNoList, rule, nullptr, nullptr, "", rows + ": in no list");
        // A rule beyond the end of the enabled table is treated like one whose flag is not 1.
        if (r >= c.content.enabled.size() || c.content.enabled[r] != 1)
            report(c, NotEnabled, rule, nullptr, nullptr, "", rows + ": not enabled");
    }
    for (size_t s = 0; s < c.content.scenes.size(); s++) {
        const SceneContent& scene = c.content.scenes[s];
        std::string sceneText = sceneName(c.content, int32_t(s));
        // Compares with earlier scenes only, so a pair is met once and a scene is not compared
        // with itself. Scenes without a name are left out.
        for (size_t other = 0; other < s; other++)
            if (scene.name && c.content.scenes[other].name &&
                std::strcmp(scene.name, c.content.scenes[other].name) == 0)
                report(c, SameName, -1, nullptr, nullptr, scene.name,
                       "two scenes are named " + sceneText);
        for (int32_t i = 0; i < scene.templateCount; i++) {
            const Template& t = scene.templates[i];
            std::string where = "template " + quoted(t.name) + " of scene " + sceneText;
            // NO_SPRITE is let through first, as it stands for no image and need not lie in the
            // table's range.
            if (t.sprite != NO_SPRITE &&
                (t.sprite < 0 || size_t(t.sprite) >= c.content.images.size()))
                report(c, SpriteOutOfRange, -1, nullptr, nullptr, t.name,
                       where + ": sprite " + std::to_string(t.sprite) + " is no image (0 to " +
                           std::to_string(c.content.images.size() - 1) + ", or NO_SPRITE)");
            for (int32_t j = 0; j < i; j++)
                if (std::strcmp(t.name, scene.templates[j].name) == 0)
                    report(c, SameName, -1, nullptr, nullptr, t.name,
                           "two templates of scene " + sceneText + " are named " + quoted(t.name));
        }
    }
}

// Filters the findings through the deliberate list, then adds a finding for each entry that
// matched nothing, so that an outdated exception shows up.
std::vector<ContentFinding> excuse(const Check& c) {
    std::vector<bool> used(c.content.deliberate.size(), false);
    std::vector<ContentFinding> kept;
    for (const ContentFinding& f : c.found) {
        bool excused = false;
        for (size_t d = 0; d < c.content.deliberate.size(); d++) {
            const Deliberate& entry = c.content.deliberate[d];
            // A negative rule in an entry stands for any rule and a null name for any name; the
            // problem has to match exactly.
            if (entry.problem != f.problem || (entry.rule >= 0 && entry.rule != f.rule) ||
                (entry.name && f.name != entry.name))
                continue;
            // The loop goes on after a match, so that a second entry covering the same finding is
            // marked as used too.
            used[d] = true;
            excused = true;
        }
        if (!excused) kept.push_back(f);
    }
    for (size_t d = 0; d < used.size(); d++) {
        if (used[d]) continue;
        const Deliberate& entry = c.content.deliberate[d];
        std::string name = entry.name ? entry.name : "";
        std::string rule = entry.rule >= 0 ? "rule " + std::to_string(entry.rule) + ": " : "";
        // Added after the filtering, so a NotFound finding cannot itself be excused by an entry.
        kept.push_back({NotFound, entry.rule, name,
                        rule + "deliberate entry " + std::to_string(d) + " (" + quoted(name) +
                            ") excuses nothing: the content no longer has what it meant"});
    }
    return kept;
}

// The order of the steps matters: the counts are sized before a list is read, the names are
// compared once the phrases of all scenes are in, and excuse comes last because it needs the full
// set of findings.
std::vector<ContentFinding> run(Check& c) {
    c.listed.assign(c.content.when.size(), 0);
    for (size_t s = 0; s < c.content.scenes.size(); s++) {
        const SceneContent& scene = c.content.scenes[s];
        std::string sceneText = sceneName(c.content, int32_t(s));
        c.places.push_back({int32_t(s), nullptr, "in the rules of scene " + sceneText});
        for (int32_t i = 0; i < scene.templateCount; i++)
            c.places.push_back({int32_t(s), &scene.templates[i],
                                "in the list of template " + quoted(scene.templates[i].name) +
                                    " of scene " + sceneText});
    }
    // Every place is in before a use points at one.
    for (const Place& place : c.places) {
        const SceneContent& scene = c.content.scenes[size_t(place.scene)];
        checkList(c, place.tmpl ? place.tmpl->actions : scene.actions, place);
    }
    for (size_t s = 0; s < c.content.scenes.size(); s++) checkNames(c, int32_t(s));
    checkTables(c);
    return excuse(c);
}

} // namespace

// The Check lives for this call only and refers to `content` without owning it, so the tables must
// stay in place until it returns.
std::vector<ContentFinding> checkContent(const ContentTables& content) {
    Check check{content, {}, {}, {}, {}};
    return run(check);
}
