// The entry point of every test program: all its cases run in one process,
// and after each the process's global state is made fresh (every piece that
// registered with ProcessState), so no case sees what another left, whatever
// its fixture.

#include "platform/runtime/ProcessState.h"

#include <gtest/gtest.h>

namespace {

class FreshProcessAfterEachCase : public ::testing::EmptyTestEventListener {
    // After the fixture is gone, so what it held is released first.
    void OnTestEnd(const ::testing::TestInfo&) override { platform::ProcessState::resetAll(); }
};

}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessAfterEachCase);
    return RUN_ALL_TESTS();
}
