/*
 * Exercises a notification centre that sends named posts to handlers registered under an owner, an
 * optional sender and a name. Each test creates owners as shared pointers and registers handlers,
 * mostly through the fixture. It then posts and checks either the ordered log of calls or the
 * observer count for a name. Together the tests fix sender filtering and registration order, and
 * show that dead owners drop out without a post. They also cover removal by owner or by owner and
 * name, and what happens when a handler removes, adds, posts or resets during a post.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct Owner {
    std::string name;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // Owners are shared pointers so a test can drop the last reference with reset() and watch the
    // centre forget the observer.
    std::shared_ptr<Owner> makeOwner(std::string name) { return std::make_shared<Owner>(Owner { std::move(name) }); }
    // Registers `owner` for `name`; each call appends "<owner>:<name>" to `calls`.
    void observe(const std::shared_ptr<Owner>& owner, const std::string& name, const void* object = nullptr)
    {
        // The handler captures only a copy of the owner's name and the fixture, never the owner
        // itself, so registering does not keep the owner alive; the pruning tests rely on that.
        center.addObserver(owner, name, object, [this, who = owner->name](const Notification& n) { calls.push_back(who + ":" + n.name); });
    }
    NotificationCenter center;
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, MatchingObserversRunInRegistrationOrder)
{
    // Only the addresses of these two ints matter: they serve as two distinct senders.
    int senderA = 0, senderB = 0;
    auto any = makeOwner("any");
    auto onlyA = makeOwner("onlyA");
    auto onlyB = makeOwner("onlyB");
    auto other = makeOwner("other");
    observe(onlyA, "Login", &senderA);
    observe(any, "Login");
    observe(onlyB, "Login", &senderB);
    observe(other, "Logout");

    // From senderA, onlyA (filtered to senderA) and any (no filter) run in the order they were
    // added; onlyB wants another sender and other wants another name.
    center.post("Login", &senderA);
    EXPECT_EQ(calls, (std::vector<std::string> { "onlyA:Login", "any:Login" }));

    // A post without a sender reaches only the observers of any sender.
    calls.clear();
    center.post("Login");
    EXPECT_EQ(calls, (std::vector<std::string> { "any:Login" }));

    calls.clear();
    // A name nobody observes is a quiet no-op.
    center.post("Nothing");
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, HandlersReceiveSenderAndUserInfo)
{
    int sender = 0;
    auto owner = makeOwner("o");
    Notification seen;
    center.addObserver(owner, "KeyboardWillShow", nullptr, [&](const Notification& n) { seen = n; });

    // The text is wrapped in std::string so the std::any holds that type; a bare literal would be
    // stored as const char* and the any_cast<std::string> below would throw.
    center.post("KeyboardWillShow", &sender, { { "height", 216.0 }, { "name", std::string("k") } });
    EXPECT_EQ(seen.name, "KeyboardWillShow");
    EXPECT_EQ(seen.object, &sender);
    EXPECT_EQ(std::any_cast<double>(seen.userInfo.at("height")), 216.0);
    EXPECT_EQ(std::any_cast<std::string>(seen.userInfo.at("name")), "k");
}

TEST_F(NotificationCenterTest, ObserversOfAGoneOwnerAreNeverCalledAndArePruned)
{
    auto screen = makeOwner("screen");
    auto kept = makeOwner("kept");
    observe(screen, "Refresh");
    observe(kept, "Refresh");
    EXPECT_EQ(center.observerCount("Refresh"), 2u);

    screen.reset();
    // The count drops as soon as the owner dies, before any post, so observerCount itself must
    // skip expired owners.
    EXPECT_EQ(center.observerCount("Refresh"), 1u);
    center.post("Refresh");
    EXPECT_EQ(calls, (std::vector<std::string> { "kept:Refresh" }));

    std::weak_ptr<Owner> neverAlive;
    // Registering under an owner that is already gone adds nothing: the count stays at 1 and this
    // handler can never run.
    center.addObserver(neverAlive, "Refresh", nullptr, [&](const Notification&) { calls.push_back("never"); });
    EXPECT_EQ(center.observerCount("Refresh"), 1u);
}

TEST_F(NotificationCenterTest, RemovingByOwnerOrByOwnerAndName)
{
    auto a = makeOwner("a");
    auto b = makeOwner("b");
    observe(a, "One");
    observe(a, "Two");
    observe(b, "One");

    // With a name, only that owner's registration for that name goes; b's "One" and a's "Two"
    // stay.
    center.removeObserver(a.get(), "One");
    EXPECT_EQ(center.observerCount("One"), 1u);
    EXPECT_EQ(center.observerCount("Two"), 1u);

    // Without a name, every remaining registration of a goes.
    center.removeObserver(a.get());
    EXPECT_EQ(center.observerCount("Two"), 0u);
    center.post("One");
    center.post("Two");
    EXPECT_EQ(calls, (std::vector<std::string> { "b:One" }));
}

TEST_F(NotificationCenterTest, HandlersMayChangeTheCentreWhileAPostRuns)
{
    auto first = makeOwner("first");
    auto second = makeOwner("second");
    auto third = makeOwner("third");
    auto late = makeOwner("late");
    center.addObserver(first, "Go", nullptr, [&](const Notification&) {
        calls.push_back("first");
        // This runs mid-post. second is removed before its turn and late is added. The nested post
        // of "Nested" runs to completion inside this handler, so "third:Nested" is logged before
        // "third:Go".
        center.removeObserver(second.get());
        observe(late, "Go");
        center.post("Nested");
    });
    observe(second, "Go");
    observe(third, "Go");
    observe(third, "Nested");

    center.post("Go");
    // The removed observer is skipped; the one added joins from the next post.
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "third:Nested", "third:Go" }));

    calls.clear();
    // late, added during the first post, now runs after third. This handler adds one more late
    // observer on every run, and that one again only joins from the following post.
    center.post("Go");
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "third:Nested", "third:Go", "late:Go" }));
}

TEST_F(NotificationCenterTest, AHandlerDroppingItsOwnOwnerFinishesSafely)
{
    auto screen = makeOwner("screen");
    std::weak_ptr<Owner> weakScreen = screen;
    std::string nameDuringCall;
    center.addObserver(screen, "Pop", nullptr, [&](const Notification&) {
        center.removeObserver(screen.get());
        screen.reset();
        // The centre holds the owner until the handler returns.
        if (auto alive = weakScreen.lock())
            nameDuringCall = alive->name;
    });

    center.post("Pop");
    EXPECT_EQ(nameDuringCall, "screen");
    // Once post returns, nothing holds the owner any more.
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_EQ(center.observerCount("Pop"), 0u);
}

TEST_F(NotificationCenterTest, ResetDropsEverythingEvenDuringAPost)
{
    auto a = makeOwner("a");
    auto b = makeOwner("b");
    center.addObserver(a, "X", nullptr, [&](const Notification&) {
        calls.push_back("a");
        // Resetting inside the first handler also ends the post in progress, so b's handler never
        // runs.
        center.reset();
    });
    observe(b, "X");

    center.post("X");
    EXPECT_EQ(calls, (std::vector<std::string> { "a" }));
    EXPECT_EQ(center.observerCount("X"), 0u);
}

}
