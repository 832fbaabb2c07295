#pragma once
// Per-test ground for the app's tests: a fake operator server the app points
// at, a manual clock standing at a chosen local time in Asia/Shanghai, a fresh
// data folder (documents and user defaults), captured log lines, and the
// process's global state made fresh before and after each test (every piece
// that registered with ProcessState, whoever made it).

#include "server/FakeServer.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the manual clock's wall time to a local time "yyyy-MM-dd HH:mm:ss"
    // in the clock's zone.
    void setLocalTime(const std::string& text);
    // Wall time of a local time "yyyy-MM-dd HH:mm:ss".
    static double localTime(const std::string& text);

    // Lets the network answer: runs the main loop, replies included, until no
    // task is queued and no transfer is in flight.
    void settle();
    // Moves the clock, firing what falls due. Replies that arrived meanwhile
    // stay queued until settle().
    void advance(double seconds);
    // Runs what the app queued itself (tasks, due delays and timers), as an
    // action does; replies stay queued until settle().
    void runOwnWork();

    // Gives the app nothing stored: an empty data folder (so no account and
    // no user defaults), no area cache, no prices, and a server that has
    // received nothing yet (its scripted replies stay: they are the test's).
    void clearAppData();
    // Makes the process's global state fresh, as a process that starts, and
    // points it again at this test's clock, data folder and server.
    void freshProcess();

    FakeServer server;
    std::shared_ptr<platform::ManualClock> clock;
    std::filesystem::path dataDirectory;
    std::unique_ptr<platform::LogCapture> log;

    // Points the process at this test's clock, data folder and server: what
    // a program's options set, which a fresh process (freshProcess(), a
    // restart) is given again. A fixture that sets more of the kind (another
    // server, a merchant key) does it in its override, after the base's.
    virtual void setUpProcess();
};
