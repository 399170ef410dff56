// The fixture of the tests that play the game in tmux: where there is no
// tmux to run, each of them is reported skipped, saying why, and not run.
#pragma once

#include "e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {

class TmuxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = whyNoTmux(); !why.empty()) GTEST_SKIP() << why;
    }
};

template <typename Case>
class TmuxTestWithParam : public TmuxTest, public ::testing::WithParamInterface<Case> {};

} // namespace e2e
