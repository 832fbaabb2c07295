// A button's request in flight: out from the wrapping of its handlers until
// either runs, and already over inside the handler, which may send again.

#include "base/PKRequestInFlight.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(RequestInFlight, EitherHandlerEndsTheRequestBeforeItsOwnWork)
{
    for (bool succeeds : { true, false }) {
        SCOPED_TRACE(succeeds ? "reply" : "failure");
        PKRequestInFlight saving;
        EXPECT_FALSE(saving.isOut());
        bool outInside = true;
        std::function<void(const std::string&, int)> complete = saving.ending([&](const std::string&, int) { outInside = saving.isOut(); });
        std::function<void(int)> failed = saving.ending([&](int) { outInside = saving.isOut(); });
        EXPECT_TRUE(saving.isOut());

        if (succeeds)
            complete("{}", 1);
        else
            failed(7);
        EXPECT_FALSE(outInside);
        EXPECT_FALSE(saving.isOut());
    }
}

TEST(RequestInFlight, AHandlerThatSendsAgainLeavesTheNewRequestOut)
{
    PKRequestInFlight paying;
    std::function<void()> retry;
    std::function<void()> first = paying.ending([&] { retry = paying.ending([] { }); });
    first();
    EXPECT_TRUE(paying.isOut());
    retry();
    EXPECT_FALSE(paying.isOut());
}

TEST(RequestInFlight, TheHandlerOutlivesItsScreen)
{
    std::function<void()> late;
    {
        PKRequestInFlight deleting;
        late = deleting.ending([] { });
    }
    late(); // the screen and its flag are gone: nothing to end, nothing read freed
}
