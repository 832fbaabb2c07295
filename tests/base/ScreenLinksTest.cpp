#include "base/PKScreenLinks.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A screen that follows a link the launch never filled would leave the tap
// doing nothing, with no trace of why; the link says so at once.
TEST(ScreenLinksDeathTest, FollowingALinkTheLaunchNeverFilledStopsAtOnce)
{
    auto filled = std::exchange(PKScreenLinks::carViolations, nullptr);
    EXPECT_DEBUG_DEATH(PKScreenLinks::follow(PKScreenLinks::carViolations, std::shared_ptr<JTMyCarListModel>()), "linkScreens");
    PKScreenLinks::carViolations = std::move(filled);
}

}
