// Reading an expression of "set variable ... to" by the grammar of the
// expression reader (world/expr.h), which is lenient at run time: an
// unclosed "(", a missing operand or a byte it does not know counts as 0,
// and words behind a whole expression are left unread. Here each of those is
// named, with a division by the literal number 0, and the names it reads.
#pragma once

#include <string>
#include <vector>

struct ExpressionReading {
    std::vector<std::string> names; // the variable names read, in order
    std::vector<std::string> slips; // each slip, described for a report
};

ExpressionReading readExpression(const std::string& text);
