// Small helpers shared by the condition and action phrase tables: matching a
// phrase against a prefix or a whole phrase, and comparing template names.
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

// Whether the actor's template bears exactly this name. Most names differ in
// their first byte, which is compared without a call.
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
