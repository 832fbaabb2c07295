#pragma once
// Ground for a toolkit test: the manual clock, so animations, deceleration
// and delays run only when the test advances it, and an empty main loop.
// Both are put back afterwards, so no test sees another's leftovers.

#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

class ManualClockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<platform::ManualClock>();
        platform::Clock::setCurrent(clock);
        platform::RunLoop::main().reset();
    }
    void TearDown() override
    {
        platform::RunLoop::main().reset();
        platform::Clock::setCurrent(nullptr);
    }
    std::shared_ptr<platform::ManualClock> clock;
};
