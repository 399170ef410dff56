#include "phrase_reading.h"

#include <cstdio>
#include <cstring>

using enum ContentProblem;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text);
    out.push_back('"');
    return out;
}

std::string wordAt(const char* at) {
    while (isBlank(*at)) at++;
    const char* end = at;
    while (*end && !isBlank(*end)) end++;
    return std::string(at, end);
}

namespace {

// The word around `end`, as far back as `start`: the field a scan stopped in.
std::string wordAround(const char* start, const char* end) {
    const char* from = end;
    while (from > start && !isBlank(from[-1])) from--;
    const char* to = end;
    while (*to && !isBlank(*to)) to++;
    return std::string(from, to);
}

const char* const KIND_NAMES[] = {
    "key",        "number",    "whole number", "comparison", "variable", "variable",
    "expression", "timer",     "timer",        "template",   "actor",    "scene",
    "image",      "text name", "text name",    "message",    "rest",
};
static_assert(std::size(KIND_NAMES) == size_t(FieldKind::Ignored) + 1);

// A shape being read: the rest it reads, where it is, and what it has read.
struct Scan {
    const char* rest;
    const char* at;
    Reading reading;
};

void fail(Scan& scan, ContentProblem problem, std::string detail) {
    scan.reading.whole = false;
    scan.reading.problem = problem;
    scan.reading.detail = std::move(detail);
    scan.reading.reached = size_t(scan.at - scan.rest);
}

void failMissing(Scan& scan, const std::string& expected) {
    std::string found = wordAt(scan.at);
    fail(scan, Missing,
         "a field is missing: " + expected +
             (found.empty() ? "" : " where " + quoted(found) + " stands"));
}

// One piece of a format: the literal text before a conversion, and the
// conversion ("%63s", "%f", "%d"; empty for literal text alone).
struct Piece {
    std::string_view literal;
    std::string_view conversion;
    FieldKind kind;
};

// Blanks in a format match any run of blanks, none too.
bool onlyBlanks(const Piece& piece) {
    return piece.conversion.empty() && piece.literal.find_first_not_of(' ') == std::string::npos;
}

// sscanf of one piece with "%n" behind it: the bytes it read, -1 if it
// stopped; the word or number it read goes into the out-parameters.
int scanOne(const char* at, const Piece& piece, char (&word)[256], double& number) {
    std::string format = std::string(piece.literal) + std::string(piece.conversion) + "%n";
    char type = piece.conversion.empty() ? '\0' : piece.conversion.back();
    int consumed = -1;
    float real = 0;
    int integer = 0;
    int read = 0;
    if (type == 's') read = std::sscanf(at, format.c_str(), word, &consumed);
    if (type == 'f') read = std::sscanf(at, format.c_str(), &real, &consumed);
    if (type == 'd') read = std::sscanf(at, format.c_str(), &integer, &consumed);
    if (type == '\0') return std::sscanf(at, format.c_str(), &consumed) >= 0 ? consumed : -1;
    number = type == 'f' ? double(real) : double(integer);
    return read == 1 ? consumed : -1;
}

// A conversion that stopped inside a word: a name longer than its field, or
// a number with more than blanks behind it ("1,5").
bool stoppedInWord(Scan& scan, const Piece& piece, const char* end) {
    if (!*end || isBlank(*end)) return false;
    std::string written = wordAround(scan.at, end);
    scan.at = end;
    bool isWord = piece.conversion.back() == 's';
    fail(scan, isWord ? NameTooLong : NotWhole,
         isWord ? quoted(written) + " is longer than its field, " + std::string(piece.conversion)
                : quoted(written) + " does not read whole as a " + kindName(piece.kind));
    return true;
}

// Reads one piece; false when it stops there.
bool scanPiece(Scan& scan, const Piece& piece) {
    if (onlyBlanks(piece)) {
        while (isBlank(*scan.at)) scan.at++;
        return true;
    }
    char word[256];
    double number = 0;
    int consumed = scanOne(scan.at, piece, word, number);
    bool literalOnly = piece.conversion.empty();
    if (consumed < 0) {
        failMissing(scan, literalOnly ? quoted(piece.literal) : kindName(piece.kind));
        return false;
    }
    const char* end = scan.at + consumed;
    if (!literalOnly && stoppedInWord(scan, piece, end)) return false;
    if (!literalOnly)
        scan.reading.fields.push_back(
            {piece.kind, piece.conversion.back() == 's' ? word : wordAround(scan.at, end), number});
    scan.at = end;
    return true;
}

// The next piece of a format from `from` on; false at the format's end.
bool nextPiece(std::string_view format, size_t& from, Piece& piece, const ReadStep& step,
               int32_t& field) {
    if (from >= format.size()) return false;
    size_t percent = format.find('%', from);
    if (percent == std::string_view::npos) {
        piece = {format.substr(from), {}, FieldKind::Ignored};
        from = format.size();
        return true;
    }
    size_t end = percent + 1;
    while (end < format.size() && format[end] >= '0' && format[end] <= '9') end++;
    piece = {format.substr(from, percent - from), format.substr(percent, end + 1 - percent),
             FieldKind::Ignored};
    from = end + 1;
    if (piece.conversion.back() == 'n')
        piece.conversion = {}; // "%n" reads nothing and only ends its piece
    else
        piece.kind = step.fields[field++];
    return true;
}

// Reads a scanf format piece by piece, each conversion with the literal
// text before it.
bool scanFormat(Scan& scan, const ReadStep& step) {
    int32_t field = 0;
    size_t from = 0;
    Piece piece{};
    while (nextPiece(step.text, from, piece, step, field))
        if (!scanPiece(scan, piece)) return false;
    return true;
}

// The field before a separator; reading goes on behind it.
bool readBefore(Scan& scan, const ReadStep& step) {
    const char* found = std::strstr(scan.at, step.text);
    if (!found) {
        fail(scan, Missing, "a field is missing: " + quoted(step.text));
        return false;
    }
    scan.reading.fields.push_back({step.fields[0], std::string(scan.at, found), 0});
    scan.reading.committed = true; // the handlers decide by their separator
    scan.at = found + std::strlen(step.text);
    return true;
}

bool readStep(Scan& scan, const ReadStep& step) {
    if (step.how == ReadHow::Before) return readBefore(scan, step);
    if (step.how == ReadHow::Scan) return scanFormat(scan, step);
    scan.reading.fields.push_back({step.fields[0], scan.at, 0});
    scan.at += std::strlen(scan.at);
    return true;
}

Reading readShape(const char* rest, const PhraseShape& shape) {
    Scan scan{rest, rest, {}};
    for (int32_t s = 0; s < shape.stepCount; s++)
        if (!readStep(scan, shape.steps[s])) return scan.reading;
    if (*scan.at) fail(scan, LeftOver, "words left over after the last field: " + quoted(scan.at));
    return scan.reading;
}

} // namespace

const char* kindName(FieldKind kind) {
    return KIND_NAMES[size_t(kind)];
}

Reading readRest(const char* rest, std::span<const PhraseShape> shapes) {
    Reading best;
    bool any = false;
    for (const PhraseShape& shape : shapes) {
        Reading reading = readShape(rest, shape);
        if (reading.whole || reading.committed) return reading;
        if (!any || reading.reached > best.reached) best = reading;
        any = true;
    }
    if (!any && *rest) {
        best.whole = false;
        best.problem = LeftOver;
        best.detail = "words left over after the last field: " + quoted(rest);
    }
    return best;
}
