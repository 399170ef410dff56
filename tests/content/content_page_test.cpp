// docs/content.md lists the phrase forms as the engine has them: each form of
// the condition and action tables, in their order, with its kind and example.
#include "rules/phrase_forms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The rows of the table under a heading: the text of each, up to the next
// heading.
std::vector<std::string> tableRows(const std::string& page, const std::string& heading) {
    std::vector<std::string> rows;
    size_t at = page.find("\n" + heading + "\n");
    if (at == std::string::npos) return rows;
    std::istringstream lines(page.substr(at + heading.size() + 2));
    for (std::string line; std::getline(lines, line) && line.rfind("#", 0) != 0;)
        if (line.rfind("| \"", 0) == 0) rows.push_back(line);
    return rows;
}

std::string rowOf(const PhraseForm& form) {
    return "| \"" + std::string(form.text) + "\" | " +
           (form.kind == PhraseKind::Whole ? "whole" : "prefix") + " | " + form.example + " |";
}

void expectListed(std::span<const PhraseForm> forms, const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), forms.size()) << "a row for each form, and no other";
    for (size_t i = 0; i < forms.size(); i++) {
        SCOPED_TRACE(forms[i].text);
        EXPECT_EQ(rows[i].rfind(rowOf(forms[i]), 0), 0u) << rows[i];
        EXPECT_NE(matchPhrase(forms[i].example, forms[i].text, forms[i].kind), nullptr)
            << "the example is a phrase of its own form";
    }
}

TEST(ContentPage, ListsEveryPhraseForm) {
    std::ifstream file(ZEPHYR_SOURCE_DIR "/docs/content.md");
    ASSERT_TRUE(file) << "docs/content.md";
    std::stringstream page;
    page << file.rdbuf();
    expectListed(conditionForms(), tableRows(page.str(), "### Conditions"));
    expectListed(actionForms(), tableRows(page.str(), "### Actions"));
}

} // namespace
