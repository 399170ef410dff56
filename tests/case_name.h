// Readable names for the cases of a parameterised test. A case is named by its
// number in the table and by how it prints (its PrintTo): letters and digits
// as they are, each blank an "_", the signs of phrases spelled out, the rest
// left out. "variable half <= 4.5" in row 7 becomes 7_variable_half_lteq_4p5.
//
//     INSTANTIATE_TEST_SUITE_P(Forms, Create, ::testing::Values(...), CaseName());
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace case_name {

inline bool isDigit(std::string_view text, size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

// How one byte of the printed case appears in the name.
inline std::string_view spelling(std::string_view text, size_t at) {
    switch (text[at]) {
    case ' ':
    case '\t':
        return "_";
    case '-':
        return isDigit(text, at + 1) ? "minus" : "_";
    case '.':
        return at > 0 && isDigit(text, at - 1) && isDigit(text, at + 1) ? "p" : "";
    case '+':
        return "plus";
    case '*':
        return "times";
    case '=':
        return "eq";
    case '!':
        return "not";
    case '<':
        return "lt";
    case '>':
        return "gt";
    default:
        return "";
    }
}

inline std::string nameOf(size_t index, std::string_view printed) {
    std::string name = std::to_string(index) + "_";
    for (size_t at = 0; at < printed.size(); ++at) {
        if (std::isalnum(static_cast<unsigned char>(printed[at])))
            name += printed[at];
        else
            name += spelling(printed, at);
    }
    return name;
}

} // namespace case_name

struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return case_name::nameOf(info.index, ::testing::PrintToString(info.param));
    }
};

// For a table whose cases carry a name of their own (a `name` field): each
// case is named by it.
//
//     INSTANTIATE_TEST_SUITE_P(Pieces, ArrowApart, ::testing::ValuesIn(SPLIT_ARROWS), ByName());
struct ByName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return std::string(info.param.name);
    }
};
