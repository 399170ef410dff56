// Small helpers shared by the condition and action phrase tables: matching a
// phrase against a prefix or a whole phrase, reading its words, splitting it
// at a separator, and comparing template names.
#pragma once

#include "content/zephyr_outpost_pack.h"
#include "world/state.h"

#include <cstring>
#include <string_view>

// How a table entry matches a phrase: by its first bytes, or as the whole text.
enum class PhraseKind { Prefix, Whole };

// The rest of the phrase behind the entry's text when the phrase matches it
// (for a whole phrase, the empty rest at its end), otherwise nullptr.
inline const char* matchPhrase(const char* phrase, std::string_view text, PhraseKind kind) {
    if (std::strncmp(phrase, text.data(), text.size()) != 0) return nullptr;
    const char* rest = phrase + text.size();
    return kind == PhraseKind::Prefix || *rest == '\0' ? rest : nullptr;
}

// The widths a phrase's scanf format may read a word with ("%63s"): a name
// (NAME_SIZE - 1 bytes), or the comparison operator of "variable", whose
// longest form has two bytes, read into OPERATOR_SIZE bytes.
constexpr int32_t OPERATOR_SIZE = 8;

// Passes a scanf format through unchanged, after checking at compile time
// that every word it reads ("%Ns") has one of those widths, so that each
// format agrees with the buffers it fills:
//   std::sscanf(rest, wordFormat("%63s by %f %f"), name, &dx, &dy)
consteval const char* wordFormat(const char* format) {
    for (const char* at = format; *at != '\0'; at++) {
        if (*at != '%') continue;
        int32_t width = 0;
        while (at[1] >= '0' && at[1] <= '9') width = width * 10 + (*++at - '0');
        if (at[1] == 's' && width != NAME_SIZE - 1 && width != OPERATOR_SIZE - 1)
            throw "a word is read with the width of a name, NAME_SIZE - 1";
    }
    return format;
}

// A text split at the first occurrence of a separator: the number of bytes
// before it and the text behind it. `behind` is nullptr when the text holds
// no such separator.
struct Split {
    size_t before;
    const char* behind;
};

inline Split splitAt(const char* text, const char* separator) {
    const char* found = std::strstr(text, separator);
    if (!found) return {0, nullptr};
    return {size_t(found - text), found + std::strlen(separator)};
}

// Whether the actor's template bears exactly this name. Most names differ in
// their first byte, which is compared without a call: in a full actor table,
// where every bullet asks after many names each frame, that call is a large
// part of the update (BM_Update/worst and bench/callgrind_frame.sh worst
// measure it).
inline bool isNamed(const Actor& actor, const char* name) {
    return actor.tmpl && actor.tmpl->name[0] == name[0] && std::strcmp(actor.tmpl->name, name) == 0;
}

// Copies the first `length` bytes of `text`, cut to what fits `out` with its
// terminating NUL.
inline void copyCut(char* out, size_t size, const char* text, size_t length) {
    if (length > size - 1) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}
