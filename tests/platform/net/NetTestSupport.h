#pragma once
// Shared ground of the HTTP client's tests: a fake server per test, a clean
// main loop, and the worker shut down after each test so nothing outlives it.

#include "server/FakeServer.h"

#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

// What a request's callbacks saw.
struct Outcome {
    int completions = 0;
    int failures = 0;
    platform::HttpResponse response;
    platform::HttpError error;
    std::thread::id thread;
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override { platform::RunLoop::main().reset(); }
    void TearDown() override
    {
        platform::HttpClient::shutdown();
        platform::HttpClient::setDefaultTimeout(60);
        platform::RunLoop::main().reset();
    }

    std::shared_ptr<Outcome> send(platform::HttpRequest request)
    {
        auto outcome = std::make_shared<Outcome>();
        platform::HttpClient::send(
            std::move(request),
            [outcome](const platform::HttpResponse& response) {
                ++outcome->completions;
                outcome->response = response;
                outcome->thread = std::this_thread::get_id();
            },
            [outcome](const platform::HttpError& error) {
                ++outcome->failures;
                outcome->error = error;
                outcome->thread = std::this_thread::get_id();
            });
        return outcome;
    }

    static void settle() { ASSERT_TRUE(platform::RunLoop::main().settle(20)) << "transfers still in flight"; }

    std::string url(const std::string& handler) const { return server.baseURL() + handler; }

    FakeServer server;
};
