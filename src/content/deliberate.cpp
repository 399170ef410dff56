/*
 * Lists the content cases that stay on purpose, with the length and the starting line worked out
 * from the table itself.
 */
#include "content/deliberate.h"

#include <iterator>

using enum ContentProblem;

// The + 1 means the very next line, so nothing may come between this and the table.
const int32_t DELIBERATE_LINE = __LINE__ + 1;
const Deliberate DELIBERATE[] = {
    {KeyFirstByteOnly, 7, "ArrowUp",
     "the arrow-named rules test the A key: the arrows move the pointer, and the "
     "game has always played so"},
    {KeyFirstByteOnly, 8, "ArrowDown", "as rule 7: it tests the A key"},
    {KeyFirstByteOnly, 9, "ArrowLeft", "as rule 7: it tests the A key"},
    {KeyFirstByteOnly, 10, "ArrowRight", "as rule 7: it tests the A key"},
    {VariableNeverRead, -1, "score", "Main's initial variable: a score that nothing counts yet"},
};

const int32_t DELIBERATE_COUNT = int32_t(std::size(DELIBERATE));
