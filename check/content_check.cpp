/*
 * Reads each phrase of the rules against the lists it stands in and gathers what cannot work as
 * findings. run() builds one Check, makes a Place for each scene's own list and each template's
 * list, and walks their entries through checkPhrase, which splits a phrase into fields and sends
 * each to the check of its kind. On the way the checks store Use records, which the later passes
 * over each scene compare: set against read, started against tested, changed against shown. The
 * lists must therefore be walked before the names and the rule table are judged. Reports pass
 * through record(), which drops repeats, and excuse() finally removes what the deliberate list
 * names and adds a finding for each entry of it that excused nothing.
 */
#include "content_check.h"

#include "expression_reading.h"
#include "moved_rule.h"
#include "phrase_reading.h"
#include "text_box.h"

#include "host/keys.h"
#include "render/framebuffer.h"
#include "world/expr.h"
#include "world/state.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>

// The build names the files the shipped content stands in (CMakeLists.txt).
#ifndef ZEPHYR_CONTENT_FILE
#define ZEPHYR_CONTENT_FILE nullptr
#endif
#ifndef ZEPHYR_DELIBERATE_FILE
#define ZEPHYR_DELIBERATE_FILE nullptr
#endif

ContentTables shippedContent() {
    // The members are filled by position, here and in content.source below, so the order has to
    // follow the declarations of ContentTables and ContentSource.
    ContentTables content{SCENES,      ACTION_WHEN,
                          ACTION_THEN, ACTION_ENABLED,
                          IMAGES,      std::span(DELIBERATE, size_t(DELIBERATE_COUNT))};
    content.source = {ZEPHYR_CONTENT_FILE,      CONTENT_LINES.firstRule,
                      CONTENT_LINES.firstScene, CONTENT_LINES.firstTemplate,
                      ZEPHYR_DELIBERATE_FILE,   DELIBERATE_LINE};
    return content;
}

std::string compilerLine(const ContentFinding& finding) {
    std::string at = finding.file ? finding.file : "content";
    if (finding.line > 0) at += ":" + std::to_string(finding.line);
    return at + ": " + finding.message;
}

// The rule is not tested here, so it has to be a row of both tables; a row that is null reads as
// an empty phrase.
std::string ruleRows(const ContentTables& content, int32_t rule) {
    const char* when = content.when[size_t(rule)];
    const char* then = content.then[size_t(rule)];
    return quoted(when ? when : "") + " / " + quoted(then ? then : "");
}

int32_t ruleLine(const ContentSource& source, int32_t rule) {
    return source.firstRuleLine > 0 ? source.firstRuleLine + rule : 0;
}

namespace {

using enum ContentProblem;

// ---- Where a rule runs, what it uses there, and what is reported -------------

// A rule list: its scene, and whether it is the scene's own.
struct Place {
    int32_t scene;
    const Template* tmpl;  // nullptr for the scene's own rules
    int32_t templateIndex; // -1 for the scene's own rules
    // Starts with "in ", which checkEntry cuts off by its length to begin a message with the list
    // itself; new wording has to keep these three bytes.
    std::string where;
};

// Where a text is placed by "show text", as written.
struct Placement {
    float x = 0, y = 0;
    int32_t scale = 0;
    // Stays false for a message that brings no position of its own, and for a position or scale
    // that does not fit its type; such a placement takes no part in the box checks and does not
    // count as showing the text.
    bool valid = false;
};

// One mention of a name by one rule in one list; a rule listed in two places leaves a record for
// each. The place points into Check::places and the phrase into the content's own tables, so both
// have to outlive it.
struct Use {
    FieldKind kind;
    std::string name;
    int32_t rule;
    const Place* place;
    const char* phrase;
    std::string text;    // a message as drawn, each $name as one digit
    Placement placement; // for the message of a "show text"
};

// What a report points at: a rule's row, a template's, a scene's or the
// deliberate list.
struct Spot {
    // -1 stands for "not given". lineOf takes the most exact part that is set, so a rule's row
    // goes before the template or scene it was found in.
    int32_t rule = -1;
    int32_t scene = -1;
    int32_t templateIndex = -1;
    bool deliberate = false;
};

// What a check has seen so far: the lists, the names used in them, how often
// each rule is listed, and the slips found.
struct Check {
    const ContentTables& content;
    // The length of the shortest rule table, so that a number below it can index all three.
    size_t ruleCount;
    // A deque, because adding at its end leaves the earlier elements where they are; a vector
    // could move them and leave the uses with dangling pointers.
    std::deque<Place> places; // uses point at them
    std::vector<Use> uses;
    // Indexed by rule number: in how many lists the rule stands, a repeat within one list not
    // counted.
    std::vector<int32_t> listed;
    std::vector<ContentFinding> found;
    std::set<std::string> said; // each finding's matter, to say it once
};

std::string sceneName(const ContentTables& content, int32_t scene) {
    const char* name = content.scenes[size_t(scene)].name;
    return quoted(name ? name : "");
}

int32_t lineOf(const ContentSource& source, const Spot& spot) {
    if (spot.deliberate) return source.deliberateLine;
    if (spot.rule >= 0) return ruleLine(source, spot.rule);
    if (spot.scene < 0) return 0;
    size_t scene = size_t(spot.scene);
    if (spot.templateIndex >= 0 && scene < source.firstTemplateLines.size() &&
        source.firstTemplateLines[scene] > 0)
        return source.firstTemplateLines[scene] + spot.templateIndex;
    return source.firstSceneLine > 0 ? source.firstSceneLine + spot.scene : 0;
}

// One slip: its problem, what it is about and the words of its report.
struct Slip {
    ContentProblem problem;
    std::string name;
    std::string detail;
};

// Records a finding once: `said` is what it says about what, without the
// list it was found in.
void record(Check& c, const std::string& said, ContentFinding finding) {
    // insert tells whether the key was new; the first finding with a key is the one kept, so the
    // order of the checks decides which list a repeated slip is reported in.
    if (!c.said.insert(said).second) return;
    c.found.push_back(std::move(finding));
}

// The key that record compares. It leaves the list out but keeps the rule and the detail, so two
// slips of one phrase with different details stay two findings.
std::string saying(ContentProblem problem, int32_t rule, const std::string& about,
                   const std::string& detail) {
    return std::to_string(int(problem)) + " " + std::to_string(rule) + " " + about + "\n" + detail;
}

// A slip about the tables themselves, at a spot of theirs.
void reportAt(Check& c, const Spot& spot, const Slip& slip) {
    const ContentSource& source = c.content.source;
    const char* file = spot.deliberate ? source.deliberateFile : source.file;
    // Only a spot with a rule gets the "rule N: " opening; a slip of a scene, a template or a
    // whole table has rule -1.
    std::string opening = spot.rule >= 0 ? "rule " + std::to_string(spot.rule) + ": " : "";
    record(c, saying(slip.problem, spot.rule, slip.name, opening + slip.detail),
           {slip.problem, spot.rule, slip.name, opening + slip.detail, file, lineOf(source, spot)});
}

// A slip of a rule's phrase in one list. A rule listed in several places
// says it once: what is said is about the phrase, not the list; a slip of no
// phrase (a rule twice in one list) is the list's own.
void reportRule(Check& c, int32_t rule, const Place& place, const char* phrase, const Slip& slip) {
    std::string message = "rule " + std::to_string(rule) + ", " + place.where;
    if (phrase) message += ": " + quoted(phrase);
    message += ": " + slip.detail;
    Spot spot{rule, place.scene, place.templateIndex};
    // With a phrase the list is left out of the key, so a rule with a bad operator in three
    // template lists is reported once, for the first of them. Without a phrase the list is the
    // key, and each list has its own report.
    std::string about = phrase ? quoted(phrase) + " " + slip.name : place.where;
    record(c, saying(slip.problem, rule, about, slip.detail),
           {slip.problem, rule, slip.name, message, c.content.source.file,
            lineOf(c.content.source, spot)});
}

// Looks only in the given scene, as templates of other scenes cannot be meant by its rules. The
// names have to match byte for byte, blanks included; the result points into the content, or is
// null.
const Template* findTemplate(const Check& c, int32_t scene, const std::string& name) {
    const SceneContent& s = c.content.scenes[size_t(scene)];
    for (int32_t i = 0; i < s.templateCount; i++)
        if (name == s.templates[i].name) return &s.templates[i];
    return nullptr;
}

// Points out a blank that is easily missed between the quotes: "Gun " is not the name "Gun".
std::string blankHint(const std::string& name) {
    bool blank = !name.empty() && (isBlank(name.front()) || isBlank(name.back()));
    return blank ? " (the name has a blank at an end)" : "";
}

// wordAt has to give back the whole text, so a name with anything beyond its first word fails; an
// empty name is refused before it is read.
bool isOneWord(const std::string& name) {
    return !name.empty() && wordAt(name.c_str()) == name;
}

// ---- One phrase, field by field -----------------------------------------------

// One rule's phrase in one list, where its fields' names are used and its
// slips reported.
struct Site {
    // Holds references only, and is passed down from checkPhrase while that call lasts. Nothing
    // may keep a Site; what has to last goes into the Check.
    Check& c;
    int32_t rule;
    const char* phrase;
    const Place& place;
};

void say(const Site& at, ContentProblem problem, const std::string& name,
         const std::string& detail) {
    reportRule(at.c, at.rule, at.place, at.phrase, {problem, name, detail});
}

void use(const Site& at, FieldKind kind, const std::string& name) {
    // at.place is a reference, so this is the address of the Place inside Check::places, which
    // outlives the Site.
    at.c.uses.push_back({kind, name, at.rule, &at.place, at.phrase, {}, {}});
}

// A name of a variable or a timer: one word that fits a name field.
void checkName(const Site& at, FieldKind kind, const std::string& name) {
    if (!isOneWord(name))
        say(at, NotOneWord, name, quoted(name) + " is not one word" + blankHint(name));
    else if (name.size() > size_t(NAME_SIZE - 1))
        say(at, NameTooLong, name,
            quoted(name) + " is longer than a name's " + std::to_string(NAME_SIZE - 1) + " bytes");
    else
        use(at, kind, name);
}

// Whether any typed byte sets the flag that "key down" reads for this byte.
bool flagIsSet(uint8_t key) {
    // Goes over all 256 bytes rather than asking about the key alone, since another byte with the
    // same flag index can set the flag. The counter is wider than a byte because a uint8_t would
    // wrap from 255 to 0 and never end the loop.
    for (int32_t byte = 0; byte < 256; byte++)
        if (keyFlagIndex(uint8_t(byte)) == keyFlagIndex(key) && setsKeyFlag(uint8_t(byte)))
            return true;
    return false;
}

// The tests run from worst to mildest and one is reported at most: the empty key has to go first
// because key[0] is read next, and a long key is only called long if its first byte can work.
void checkKey(const Site& at, const Field& field, const Reading&) {
    const std::string& key = field.text;
    if (key.empty())
        say(at, Missing, key, "a field is missing: key");
    else if (!flagIsSet(uint8_t(key[0])))
        say(at, KeyNeverSet, key,
            "no key sets the flag of " + quoted(key.substr(0, 1)) +
                ": the click keys, the quit keys and Escape set none");
    else if (key.size() > 1)
        say(at, KeyFirstByteOnly, key, "only the first byte of " + quoted(key) + " is the key");
}

void checkNumber(const Site& at, const Field& field, const Reading&) {
    // The test is made on the float: a 1 with 39 zeros is an ordinary double, but lies beyond a
    // float's largest value, about 3.4e38.
    if (!std::isfinite(float(std::strtod(field.text.c_str(), nullptr))))
        say(at, BadNumber, field.text, quoted(field.text) + " is too large for a number");
}

bool fitsInteger(const std::string& text) {
    // strtoll sets errno when a number overflows but does not clear it on success, so an old error
    // would make a good number fail. 2147483648 fits a long long and is refused by the range test
    // below; a number of 30 digits is refused by errno.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
}

void checkInteger(const Site& at, const Field& field, const Reading&) {
    if (!fitsInteger(field.text))
        say(at, BadNumber, field.text,
            quoted(field.text) + " is larger than a whole number holds, " +
                std::to_string(INT32_MAX));
}

void checkOperator(const Site& at, const Field& field, const Reading&) {
    static const char* const OPERATORS[] = {"==", "!=", ">", "<", ">=", "<="};
    for (const char* op : OPERATORS)
        if (field.text == op) return;
    say(at, BadOperator, field.text, quoted(field.text) + " is none of == != > < >= <=");
}

// Serves four kinds of field and passes the field's own kind on, which keeps setting apart from
// reading and starting from testing when checkUse compares them.
void checkVariableOrTimer(const Site& at, const Field& field, const Reading&) {
    checkName(at, field.kind, field.text);
}

// The names count as read even if the expression also has slips, so a bad expression does not make
// its variables look unread.
void checkExpression(const Site& at, const Field& field, const Reading&) {
    ExpressionReading reading = readExpression(field.text);
    for (const std::string& name : reading.names) checkName(at, FieldKind::VariableRead, name);
    for (const std::string& slip : reading.slips) say(at, BadExpression, "", slip);
}

// Stores the use under the field's own kind: TextShown for the text that is made, TextName for one
// that has to exist. The scene passes count both for the room and look only for the second among
// the shown texts.
void checkTextName(const Site& at, const Field& field, const Reading&) {
    const size_t room = sizeof(TextItem::name) - 1;
    if (field.text.size() > room)
        say(at, NameTooLong, field.text,
            quoted(field.text) + " is longer than a text name's " + std::to_string(room) +
                " bytes");
    else
        use(at, field.kind, field.text);
}

void checkTemplate(const Site& at, const Field& field, const Reading&) {
    if (!findTemplate(at.c, at.place.scene, field.text))
        say(at, NoTemplate, field.text,
            "scene " + sceneName(at.c.content, at.place.scene) + " has no template " +
                quoted(field.text) + blankHint(field.text));
}

void checkActor(const Site& at, const Field& field, const Reading&) {
    // The checks of one table share one signature; checkTemplate does not look at the reading, so
    // an empty one is passed.
    if (field.text != "self") return checkTemplate(at, field, {});
    if (!at.place.tmpl) say(at, NoSelf, "self", "\"self\" names no actor in a scene's own rules");
}

bool isScene(const ContentTables& content, const std::string& name) {
    // A scene without a name is passed over, so it matches no name, not even an empty one.
    for (const SceneContent& s : content.scenes)
        if (s.name && name == s.name) return true;
    return false;
}

void checkScene(const Site& at, const Field& field, const Reading&) {
    if (!isScene(at.c.content, field.text))
        say(at, NoScene, field.text,
            "there is no scene " + quoted(field.text) + blankHint(field.text));
}

void checkImage(const Site& at, const Field& field, const Reading&) {
    for (const ImageDef& image : at.c.content.images)
        if (field.text == image.name) return;
    say(at, NoImage, field.text, "there is no image " + quoted(field.text));
}

// The bytes of a message that the font has no glyph for, each once.
void checkGlyphs(const Site& at, const std::string& drawn) {
    std::string lacking;
    for (char c : drawn)
        if (c != '?' && glyphOf(c) == glyphOf('?') && lacking.find(c) == std::string::npos)
            lacking.push_back(c);
    if (lacking.empty()) return;
    std::string bytes;
    for (char c : lacking) bytes += (bytes.empty() ? "" : ", ") + std::to_string(uint8_t(c));
    say(at, NoGlyph, lacking,
        std::string("the font has no glyph for byte") + (lacking.size() > 1 ? "s " : " ") + bytes +
            ": it is drawn as \"?\"");
}

// The message as drawn, each $name as one digit (its value has one at
// least); the names read go into the uses.
std::string drawnMessage(const Site& at, const std::string& message) {
    std::string drawn;
    for (const char* from = message.c_str(); *from;) {
        // A "$" with no name byte after it is an ordinary character and is copied as it stands.
        // "$hp of $max" becomes "0 of 0", 6 bytes, and both names are stored as read.
        if (from[0] == '$' && isNameByte(from[1])) {
            int32_t run = nameRunLength(from + 1);
            checkName(at, FieldKind::VariableRead, std::string(from + 1, size_t(run)));
            drawn.push_back('0');
            from += 1 + run;
            continue;
        }
        drawn.push_back(*from++);
    }
    checkGlyphs(at, drawn);
    return drawn;
}

// "show text": its name, x, y and scale, then the message.
Placement placementOf(const Reading& reading) {
    // A message read with fewer than five fields comes from a form that places nothing; the
    // default Placement, not valid, says so.
    if (reading.fields.size() < 5) return {};
    const std::vector<Field>& f = reading.fields;
    bool valid = fitsInteger(f[3].text) && std::isfinite(float(f[1].number)) &&
                 std::isfinite(float(f[2].number));
    return {float(f[1].number), float(f[2].number), int32_t(f[3].number), valid};
}

// The length is that of the drawn message, so it is the least the text can have: a variable with a
// value of three digits takes two bytes more than counted here.
void checkMessage(const Site& at, const Field& field, const Reading& reading) {
    std::string drawn = drawnMessage(at, field.text);
    const size_t room = sizeof(TextItem::text) - 1;
    if (drawn.size() > room)
        say(at, TextTooLong, field.text,
            "the text has " + std::to_string(drawn.size()) + " bytes, more than a text's " +
                std::to_string(room));
    Placement placement = placementOf(reading);
    // A valid placement also means that field 3, the scale, is there to be quoted.
    if (placement.valid && placement.scale < 1)
        say(at, BadNumber, reading.fields[3].text,
            "scale " + reading.fields[3].text + " is below 1: the text is drawn at scale " +
                std::to_string(drawnTextScale(placement.scale)));
    // Stored even when a slip was reported above, so that a text which is too long still counts as
    // shown. The name is the phrase's first field, which ties a changed message to the placement
    // of the same text.
    at.c.uses.push_back({FieldKind::Message, reading.fields.front().text, at.rule, &at.place,
                         at.phrase, drawn, placement});
}

void checkIgnored(const Site& at, const Field& field, const Reading&) {
    if (!field.text.empty())
        say(at, LeftOver, field.text,
            "words left over after the last field: " + quoted(field.text));
}

// The check of each kind of field, in FieldKind's order.
using FieldCheck = void (*)(const Site& at, const Field& field, const Reading& reading);
// Indexed by the number of the field's kind. The assertion below compares only the lengths, so a
// new kind needs its check at the same position as in the enum; two entries swapped would still
// compile.
constexpr FieldCheck FIELD_CHECKS[] = {
    checkKey,        checkNumber,          checkInteger,
    checkOperator,   checkVariableOrTimer, checkVariableOrTimer,
    checkExpression, checkVariableOrTimer, checkVariableOrTimer,
    checkTemplate,   checkActor,           checkScene,
    checkImage,      checkTextName,        checkTextName,
    checkMessage,    checkIgnored,
};
static_assert(std::size(FIELD_CHECKS) == size_t(FieldKind::Ignored) + 1);

void checkField(const Site& at, const Field& field, const Reading& reading) {
    FIELD_CHECKS[size_t(field.kind)](at, field, reading);
}

// "collision with T" holds only for actors that collide, of a template that
// collides, this list's own among them.
void checkCollision(const Site& at, const Field& field) {
    // A name without a template was already reported by checkTemplate, so null is passed over
    // here. When the list belongs to the very template that is named, both tests give the same
    // name and detail, and record keeps one.
    const Template* other = findTemplate(at.c, at.place.scene, field.text);
    if (other && !other->collides)
        say(at, NoCollision, field.text,
            "template " + quoted(field.text) + " does not collide: this never holds");
    if (at.place.tmpl && !at.place.tmpl->collides)
        say(at, NoCollision, at.place.tmpl->name,
            "template " + quoted(at.place.tmpl->name) + " does not collide: this never holds");
}

// "start timer t ms": a timer runs out only after some time, never after
// none or for ever.
void checkDuration(const Site& at, const Field& name, const Field& duration) {
    float seconds = float(duration.number) / 1000.0f;
    // Written as "not greater than 0" so that a value that is no number fails as well. 1500 ms
    // gives 1.5 seconds and passes; 0 ms and negative times are reported.
    if (!(seconds > 0) || !std::isfinite(seconds))
        say(at, NeverRunsOut, name.text,
            "timer " + quoted(name.text) + " started for " + duration.text + " ms never runs out");
}

// What a form's fields mean together: a collision's templates, a timer's
// time.
void checkTogether(const Site& at, const PhraseForm& form, const Reading& reading) {
    // The fields are told apart by their count and kind, not by the phrase, so any form whose
    // first of two fields is a started timer has its second taken as milliseconds.
    const std::vector<Field>& f = reading.fields;
    if (form.reach == Reach::TemplateLists && f.size() == 1 && f[0].kind == FieldKind::TemplateName)
        checkCollision(at, f[0]);
    if (f.size() == 2 && f[0].kind == FieldKind::TimerStarted) checkDuration(at, f[0], f[1]);
}

// Where a form can hold or act, against the list it is in.
void checkReach(const Site& at, const PhraseForm& form) {
    if (form.reach == Reach::Never) say(at, NeverHolds, "", "this condition never holds");
    if (form.reach == Reach::SceneLists && at.place.tmpl)
        say(at, NotReached, "", quoted(form.text) + " reaches only a scene's own rules");
    if (form.reach == Reach::TemplateLists && !at.place.tmpl)
        say(at, form.shapes.empty() ? NoSelf : NotReached, "",
            quoted(form.text) + " holds or acts only in a template's rules");
}

void checkPhrase(Check& c, int32_t rule, const char* phrase, std::span<const PhraseForm> forms,
                 const char* what, const Place& place) {
    const Site site{c, rule, phrase, place};
    // Tested before the forms, since a null phrase has no text to match. The report passes no
    // phrase, so it is made for each list the rule stands in.
    if (!phrase)
        return reportRule(c, rule, place, nullptr,
                          {Missing, "", std::string("the rule has no ") + what});
    // The first form that matches decides, and no later one is tried even if the rest then reads
    // badly; the order of the forms therefore matters where two can match one phrase.
    for (const PhraseForm& form : forms) {
        const char* rest = matchPhrase(phrase, form.text, form.kind);
        if (!rest) continue;
        checkReach(site, form);
        Reading reading = readRest(rest, form.shapes);
        // A rest that does not read whole stops here: only that slip is reported, and none of its
        // names is stored as a use.
        if (!reading.whole) return say(site, reading.problem, "", reading.detail);
        for (const Field& field : reading.fields) checkField(site, field, reading);
        return checkTogether(site, form, reading);
    }
    say(site, NoForm, "", std::string("matches no ") + what + " form");
}

// ---- The lists ----------------------------------------------------------------

void checkEntry(Check& c, const Place& place, int32_t entry, int32_t rule,
                std::set<int32_t>& seen) {
    Spot spot{-1, place.scene, place.templateIndex};
    // Has to come before anything that uses the number, which indexes the rule tables and the
    // listed counts. The message takes its upper bound as a signed number, so an empty table gives
    // -1 and not a huge value.
    if (rule < 0 || size_t(rule) >= c.ruleCount)
        return reportAt(c, spot,
                        {NoRule, std::to_string(rule),
                         place.where.substr(3) + ": entry " + std::to_string(entry) + ", " +
                             std::to_string(rule) + ", is no rule's number (0 to " +
                             std::to_string(int64_t(c.ruleCount) - 1) + ")"});
    // A repeat ends here: its phrases were checked at the first entry, and the count of lists
    // stays as it was.
    if (!seen.insert(rule).second)
        return reportRule(c, rule, place, nullptr,
                          {ListedTwice, std::to_string(rule), "listed twice in this list"});
    c.listed[size_t(rule)]++;
    checkPhrase(c, rule, c.content.when[size_t(rule)], conditionForms(), "condition", place);
    checkPhrase(c, rule, c.content.then[size_t(rule)], actionForms(), "action", place);
}

void checkList(Check& c, const RuleList& list, const Place& place) {
    // New for each list, so a rule may stand in several lists and is a slip only when it is twice
    // in one.
    std::set<int32_t> seen;
    for (int32_t i = 0; i < list.count; i++) checkEntry(c, place, i, list.rules[i], seen);
}

// ---- Names within a scene -------------------------------------------------------

bool inScene(const Use& u, int32_t scene) {
    return u.place->scene == scene;
}

bool used(const Check& c, int32_t scene, FieldKind kind, const std::string& name) {
    for (const Use& u : c.uses)
        if (inScene(u, scene) && u.kind == kind && u.name == name) return true;
    return false;
}

// Only a message with a valid placement makes a text; a changed message has none. A "show text"
// with an unusable position does not count, so rules that change its text are reported as well.
bool shown(const Check& c, int32_t scene, const std::string& name) {
    for (const Use& u : c.uses)
        if (inScene(u, scene) && u.kind == FieldKind::Message && u.placement.valid &&
            u.name == name)
            return true;
    return false;
}

void reportUse(Check& c, const Use& u, ContentProblem problem, const std::string& detail) {
    reportRule(c, u.rule, *u.place, u.phrase, {problem, u.name, detail});
}

// Every variable and timer both set and used, every text that is changed
// also shown.
void checkUse(Check& c, int32_t scene, const Use& u) {
    const SceneContent& s = c.content.scenes[size_t(scene)];
    // The scene's name is part of the detail and so of the key: one rule used in two scenes can be
    // reported for each, while two lists of one scene give one report.
    std::string name = quoted(u.name), in = " in scene " + sceneName(c.content, scene);
    // The scene's initial variable has its value without any rule, so reading it needs no "set
    // variable"; setting it without reading is still reported.
    bool initial = s.varName && u.name == s.varName;
    if (u.kind == FieldKind::VariableSet && !used(c, scene, FieldKind::VariableRead, u.name))
        reportUse(c, u, VariableNeverRead, "variable " + name + " is set and never read" + in);
    if (u.kind == FieldKind::VariableRead && !initial &&
        !used(c, scene, FieldKind::VariableSet, u.name))
        reportUse(c, u, VariableNeverSet, "variable " + name + " is read and never set" + in);
    if (u.kind == FieldKind::TimerStarted && !used(c, scene, FieldKind::TimerTested, u.name))
        reportUse(c, u, TimerNeverTested, "timer " + name + " is started and never tested" + in);
    if (u.kind == FieldKind::TimerTested && !used(c, scene, FieldKind::TimerStarted, u.name))
        reportUse(c, u, TimerNeverStarted, "timer " + name + " is tested and never started" + in);
    if (u.kind == FieldKind::TextName && !shown(c, scene, u.name))
        reportUse(c, u, NoText,
                  "no rule of scene " + sceneName(c.content, scene) + " shows a text " + name);
}

// The edges of a box belong to it, so the last column allowed is SCREEN_WIDTH - 1. A box with left
// -3 and bottom SCREEN_HEIGHT gives "left of the picture, below it"; an empty string means that it
// is inside.
std::string sidesOutside(const TextBox& box) {
    std::string sides;
    auto add = [&](bool outside, const char* side) {
        if (outside) sides += (sides.empty() ? "" : ", ") + std::string(side);
    };
    add(box.left < 0, "left of the picture");
    add(box.right > SCREEN_WIDTH - 1, "past its right edge");
    add(box.top < 0, "above it");
    add(box.bottom > SCREEN_HEIGHT - 1, "below it");
    return sides;
}

// A message drawn where "show text" placed its text ("set text" keeps it):
// its lit box inside the picture.
void checkBox(Check& c, const Use& message, const Placement& placement) {
    TextBox box = drawnBox(message.text, placement.x, placement.y, placement.scale);
    // A box with nothing lit, as of a message of blanks, shows nothing wherever it lies and is not
    // reported. The box is that of the drawn message, with one digit for each variable.
    std::string sides = box.lit ? sidesOutside(box) : "";
    if (sides.empty()) return;
    reportUse(c, message, TextOutside,
              "text " + quoted(message.name) + " is drawn from x " + std::to_string(box.left) +
                  " to " + std::to_string(box.right) + ", y " + std::to_string(box.top) + " to " +
                  std::to_string(box.bottom) + ": " + sides + " (x 0 to " +
                  std::to_string(SCREEN_WIDTH - 1) + ", y 0 to " +
                  std::to_string(SCREEN_HEIGHT - 1) + ")");
}

void checkBoxes(Check& c, int32_t scene) {
    // Pairs each placement with every message of that text in the scene, its own included, since
    // any of them may be drawn there. A text shown by two rules and changed by three has 2
    // placements and 5 messages, so 10 boxes are tested.
    for (const Use& placed : c.uses) {
        if (!inScene(placed, scene) || !placed.placement.valid) continue;
        for (const Use& u : c.uses)
            if (inScene(u, scene) && u.kind == FieldKind::Message && u.name == placed.name)
                checkBox(c, u, placed.placement);
    }
}

// How many different names of a kind a scene uses.
size_t distinctNames(const Check& c, int32_t scene, FieldKind a, FieldKind b) {
    std::set<std::string> names;
    for (const Use& u : c.uses)
        if (inScene(u, scene) && (u.kind == a || u.kind == b)) names.insert(u.name);
    return names.size();
}

void checkRoom(Check& c, int32_t scene, size_t count, int32_t room, const char* what) {
    // Exactly as many as the engine keeps is allowed; the report starts at one more.
    if (count > size_t(room))
        reportAt(c, {-1, scene},
                 {TooMany, what,
                  "scene " + sceneName(c.content, scene) + " uses " + std::to_string(count) + " " +
                      what + ", more than the " + std::to_string(room) + " the engine keeps"});
}

void checkSceneNames(Check& c, int32_t scene) {
    const SceneContent& s = c.content.scenes[size_t(scene)];
    if (s.varName && !used(c, scene, FieldKind::VariableRead, s.varName))
        reportAt(c, {-1, scene},
                 {VariableNeverRead, s.varName,
                  "variable " + quoted(s.varName) + ", the initial variable of scene " +
                      sceneName(c.content, scene) + ", is never read in it"});
    // The checks in this loop add to the findings only. Adding a use here could move the vector
    // that is being walked.
    for (const Use& u : c.uses)
        if (inScene(u, scene)) checkUse(c, scene, u);
    checkBoxes(c, scene);
    checkRoom(c, scene, distinctNames(c, scene, FieldKind::TextShown, FieldKind::TextName),
              MAX_TEXTS, "texts");
    checkRoom(c, scene, distinctNames(c, scene, FieldKind::TimerStarted, FieldKind::TimerStarted),
              MAX_TIMERS, "timers");
}

// The variables "set variable" makes: all scenes' share one table, beside
// each scene's initial variable.
void checkVariableRoom(Check& c) {
    std::set<std::string> names;
    for (const Use& u : c.uses) {
        const char* initial = c.content.scenes[size_t(u.place->scene)].varName;
        // The initial variable is looked up for the scene of each use, so a name that is initial
        // in one scene still counts when a rule of another scene sets it.
        if (u.kind == FieldKind::VariableSet && !(initial && u.name == initial))
            names.insert(u.name);
    }
    if (names.size() > size_t(MAX_VARS))
        reportAt(c, {},
                 {TooMany, "variables",
                  "the rules set " + std::to_string(names.size()) + " variables, more than the " +
                      std::to_string(MAX_VARS) + " the engine keeps"});
}

// ---- The tables' own facts ------------------------------------------------------

void checkFlag(Check& c, const Spot& spot, const std::string& what, uint8_t flag) {
    // A flag of 0 passes here; where 0 matters, as for an enabled flag, the caller reports it
    // under its own problem.
    if (flag > 1)
        reportAt(c, spot, {BadFlag, what, what + " is " + std::to_string(flag) + ", not 0 or 1"});
}

void checkRules(Check& c) {
    for (size_t r = 0; r < c.ruleCount; r++) {
        Spot spot{int32_t(r)};
        const std::string rows = ruleRows(c.content, int32_t(r));
        // Relies on all lists having been walked: before that each count is 0 and every rule would
        // be reported.
        if (c.listed[r] == 0) reportAt(c, spot, {InNoList, "", rows + ": in no list"});
        if (c.content.enabled[r] == 0) reportAt(c, spot, {NotEnabled, "", rows + ": not enabled"});
        checkFlag(c, spot, rows + ": enabled", c.content.enabled[r]);
    }
    // The rows beyond the shortest table are not looked at by any check, so the difference itself
    // has to be reported.
    if (c.content.when.size() != c.content.then.size() ||
        c.content.when.size() != c.content.enabled.size())
        reportAt(c, {},
                 {NoRule, "",
                  "the rule tables differ in length: conditions " +
                      std::to_string(c.content.when.size()) + ", actions " +
                      std::to_string(c.content.then.size()) + ", enabled flags " +
                      std::to_string(c.content.enabled.size())});
}

void checkTemplateRow(Check& c, int32_t scene, int32_t i) {
    const SceneContent& s = c.content.scenes[size_t(scene)];
    const Template& t = s.templates[i];
    Spot spot{-1, scene, i};
    std::string where = "template " + quoted(t.name) + " of scene " + sceneName(c.content, scene);
    // NO_SPRITE is let through first, and a negative number is caught before the conversion to
    // size_t, which would make it huge.
    if (t.sprite != NO_SPRITE && (t.sprite < 0 || size_t(t.sprite) >= c.content.images.size()))
        reportAt(c, spot,
                 {SpriteOutOfRange, t.name,
                  where + ": sprite " + std::to_string(t.sprite) + " is no image (0 to " +
                      std::to_string(int64_t(c.content.images.size()) - 1) + ", or NO_SPRITE)"});
    checkFlag(c, spot, where + ": collides", t.collides);
    checkFlag(c, spot, where + ": initial", t.initial);
    // Looks only at earlier templates, so the report stands at the later one. Three templates of
    // one name give the same key each time and are reported once, at the second.
    for (int32_t j = 0; j < i; j++)
        if (std::strcmp(t.name, s.templates[j].name) == 0)
            reportAt(c, spot,
                     {SameName, t.name,
                      "two templates of scene " + sceneName(c.content, scene) + " are named " +
                          quoted(t.name)});
}

void checkSceneRow(Check& c, int32_t scene) {
    const SceneContent& s = c.content.scenes[size_t(scene)];
    Spot spot{-1, scene};
    // Compares with earlier scenes only, so a pair is met once; scenes without a name are not
    // compared.
    for (int32_t other = 0; other < scene; other++)
        if (s.name && c.content.scenes[size_t(other)].name &&
            std::strcmp(s.name, c.content.scenes[size_t(other)].name) == 0)
            reportAt(c, spot, {SameName, s.name, "two scenes are named " + quoted(s.name)});
    if (s.varName && !isOneWord(s.varName))
        reportAt(c, spot,
                 {NotOneWord, s.varName,
                  "the initial variable " + quoted(s.varName) + " of scene " +
                      sceneName(c.content, scene) + " is not one word" + blankHint(s.varName)});
    int32_t initial = 0;
    for (int32_t i = 0; i < s.templateCount; i++) {
        checkTemplateRow(c, scene, i);
        // Adds 1 for any flag that is not 0, so a flag of 2, reported as bad by checkTemplateRow,
        // still counts as one actor.
        initial += s.templates[i].initial != 0;
    }
    checkRoom(c, scene, size_t(initial), MAX_ACTORS, "initial actors");
}

void checkTables(Check& c) {
    checkRules(c);
    if (c.content.scenes.size() > size_t(MAX_SCENES))
        reportAt(c, {},
                 {TooMany, "scenes",
                  "the game has " + std::to_string(c.content.scenes.size()) +
                      " scenes, more than the " + std::to_string(MAX_SCENES) +
                      " the engine keeps"});
    for (size_t s = 0; s < c.content.scenes.size(); s++) checkSceneRow(c, int32_t(s));
}

// ---- What is meant -----------------------------------------------------------

bool excuses(const Deliberate& entry, const ContentFinding& f) {
    // The problem always has to agree; a negative rule stands for any rule and a null name for any
    // name. An entry with rule 7 and no name excuses every finding of its problem in rule 7, and
    // none in rule 8.
    return entry.problem == f.problem && (entry.rule < 0 || entry.rule == f.rule) &&
           (!entry.name || f.name == entry.name);
}

std::vector<ContentFinding> excuse(const Check& c) {
    std::vector<bool> usedEntry(c.content.deliberate.size(), false);
    std::vector<ContentFinding> kept;
    for (const ContentFinding& f : c.found) {
        bool excused = false;
        // Goes on after a match, so that every entry that fits is marked as used; stopping at the
        // first would report an overlapping entry as excusing nothing.
        for (size_t d = 0; d < c.content.deliberate.size(); d++)
            if (excuses(c.content.deliberate[d], f)) usedEntry[d] = excused = true;
        if (!excused) kept.push_back(f);
    }
    const ContentSource& source = c.content.source;
    // Done after the excusing, so a finding about a stale entry cannot be excused by another
    // entry.
    for (size_t d = 0; d < usedEntry.size(); d++) {
        if (usedEntry[d]) continue;
        const Deliberate& entry = c.content.deliberate[d];
        std::string name = entry.name ? entry.name : "";
        std::string rule = entry.rule >= 0 ? "rule " + std::to_string(entry.rule) + ": " : "";
        kept.push_back({NotFound, entry.rule, name,
                        rule + "deliberate entry " + std::to_string(d) + " (" + quoted(name) +
                            ") excuses nothing: the content no longer has what it meant",
                        source.deliberateFile, source.deliberateLine});
    }
    return kept;
}

// Each scene's own list goes before its templates' lists. As the first report of a slip is the one
// kept, this order also decides which list its message names.
void addPlaces(Check& c) {
    for (size_t s = 0; s < c.content.scenes.size(); s++) {
        const SceneContent& scene = c.content.scenes[s];
        std::string sceneText = sceneName(c.content, int32_t(s));
        c.places.push_back({int32_t(s), nullptr, -1, "in the rules of scene " + sceneText});
        for (int32_t i = 0; i < scene.templateCount; i++)
            c.places.push_back({int32_t(s), &scene.templates[i], i,
                                "in the list of template " + quoted(scene.templates[i].name) +
                                    " of scene " + sceneText});
    }
}

std::vector<ContentFinding> run(const ContentTables& content) {
    // The Check refers to the content and copies none of it, and the findings carry the file names
    // as plain pointers, so the tables' source has to outlive the result.
    Check c{content, std::min({content.when.size(), content.then.size(), content.enabled.size()}),
            {},      {},
            {},      {},
            {}};
    // Needs its full length before the first list is walked, because checkEntry adds to it by rule
    // number.
    c.listed.assign(c.ruleCount, 0);
    addPlaces(c);
    for (const Place& place : c.places) {
        const SceneContent& scene = c.content.scenes[size_t(place.scene)];
        checkList(c, place.tmpl ? place.tmpl->actions : scene.actions, place);
    }
    // Starts only when every list has been walked: a variable may be set in one template's list
    // and read in another's, and a half-filled set of uses would report it.
    for (size_t s = 0; s < c.content.scenes.size(); s++) checkSceneNames(c, int32_t(s));
    checkVariableRoom(c);
    checkTables(c);
    return excuse(c);
}

} // namespace

// run is passed along as a function, so that movedRulePlaces can check other tables in the same
// way. If it gives any places, the one finding made from them replaces the whole list; otherwise
// the findings are returned as they were found.
std::vector<ContentFinding> checkContent(const ContentTables& content) {
    std::vector<ContentFinding> findings = run(content);
    std::vector<int32_t> places = movedRulePlaces(content, findings, run);
    if (!places.empty()) return {movedRuleFinding(content, places)};
    return findings;
}
