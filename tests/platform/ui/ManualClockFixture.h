#pragma once
// Ground for a toolkit test: the manual clock, so animations, deceleration
// and delays run only when the test advances it, and an empty main loop.
// After each case the process's global state (the clock, the loop) is made
// fresh again (ProcessState), so no test sees another's leftovers.

#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <memory>

class ManualClockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<platform::ManualClock>();
        platform::Clock::setCurrent(clock);
    }
    std::shared_ptr<platform::ManualClock> clock;
};
