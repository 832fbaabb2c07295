// The local operator server's inspection orders, over real HTTP: what it
// accepts, what it refuses, and the order numbers it answers.

#include "server/OperatorServer.h"

#include "platform/foundation/Image.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace platform;

namespace {

using Json = nlohmann::json;

// Each test gets its own OperatorServer, started in SetUp, and every post in the test goes to that
// server's base URL.
class InspectionHandler : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // The scenario's first user and that user's Shanghai car.
    static Params order()
    {
        return { { "UserID", "1" }, { "Fee", "225.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "2" },
            { "ImageCode1", "20160301090507123" }, { "ImageCode2", "20160301090507456" }, { "UserName", "李四" },
            { "Address", "上海市上海市徐汇区漕溪北路88号" }, { "Tel", "13900000000" } };
    }

    // Each form field becomes a plain part with empty filename and content type. Then `photos`
    // copies of one 8x8 JPEG follow, all under the field name "img". The request runs
    // synchronously with a limit of 5. A failed request is recorded as a test failure with its
    // description and yields an empty Json. The body is parsed with exceptions off, so a non-JSON
    // body gives a discarded value rather than throwing.
    Json post(const Params& form, int photos)
    {
        std::vector<MultipartPart> parts;
        for (const auto& [key, value] : form)
            parts.push_back({ key, value, "", "" });
        auto jpeg = Image::solid(8, 8, Color::rgb(10, 20, 30))->jpegData(0.9);
        for (int i = 0; i < photos; ++i)
            parts.push_back({ "img", jpeg, "photo.jpg", "image/jpeg" });
        HttpError error;
        auto response = HttpClient::sendSynchronously(HttpRequest::multipart(server.baseURL() + "AddValidateCar.ashx", parts), 5, &error);
        EXPECT_TRUE(response) << error.description;
        return response ? Json::parse(response->body, nullptr, false) : Json();
    }

    server::OperatorServer server;
};

TEST_F(InspectionHandler, AnOrderWithOrWithoutItsTwoPhotosGetsANewNumber)
{
    // Both orders are accepted (Code 1), with two photos and with none. Their differing Results
    // show that each accepted order gets a number of its own.
    auto first = post(order(), 2);
    ASSERT_EQ(first.value("Code", -1), 1) << first.dump();
    auto second = post(order(), 0);
    ASSERT_EQ(second.value("Code", -1), 1) << second.dump();
    EXPECT_NE(first.at("Result"), second.at("Result"));
}

TEST_F(InspectionHandler, RefusesOrdersItCannotServe)
{
    struct Case {
        const char* name;
        const char* key;
        const char* value; // nullptr leaves the field out
        int photos;
    };
    // Each case changes or removes one field of the accepted order, or sends one photo instead of
    // two. The last case sets Speed to the value it already has, so the photo count is its only
    // difference.
    const Case cases[] = {
        { "unknown user", "UserID", "999", 2 },
        { "a car of somebody else", "CarNo", "京A00000", 2 },
        { "no fee", "Fee", "0.00", 2 },
        { "fee not a number", "Fee", "abc", 2 },
        { "unknown speed", "Speed", "3", 2 },
        { "no address", "Address", nullptr, 2 },
        { "a photo code missing", "ImageCode2", nullptr, 2 },
        { "one photo of two", "Speed", "2", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the accepted order, so earlier changes do not carry over.
        auto form = order();
        if (c.value)
            form[c.key] = c.value;
        else
            form.erase(c.key);
        auto answer = post(form, c.photos);
        // A refusal answers Code 0 with a string Result; a missing Code reads as -1 and fails.
        EXPECT_EQ(answer.value("Code", -1), 0) << answer.dump();
        EXPECT_TRUE(answer.at("Result").is_string());
    }
}

}
