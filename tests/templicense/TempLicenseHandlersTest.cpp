// The local operator server's temporary-plate order handler, over real HTTP:
// a complete order with its three photos gets an order number and its photos
// are kept; an order missing any part is refused.

#include "server/OperatorServer.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test gets its own operator server. Orders go to it over HTTP as multipart posts, and the
// handler's JSON reply is what every check reads.
class TempLicenseHandlers : public ::testing::Test {
protected:
    // The server must be running before order() builds its address from baseURL().
    void SetUp() override { server.start(); }

    Json order(const std::vector<MultipartPart>& parts)
    {
        HttpError error;
        // If the request fails, the error is recorded as a non-fatal failure and an empty Json is
        // returned, so the test goes on and its own checks on Code report the mismatch.
        auto response = HttpClient::sendSynchronously(HttpRequest::multipart(server.baseURL() + "AddTempLicense.ashx", parts), 5, &error);
        if (!response) {
            ADD_FAILURE() << error.description;
            return Json();
        }
        // The body is parsed with exceptions turned off, so a reply that is not JSON fails the
        // Code check instead of ending the test.
        return Json::parse(response->body, nullptr, false);
    }

    // These are the text fields of an order the handler accepts. Each refusal case below changes
    // or removes exactly one of them.
    static std::map<std::string, std::string> completeTexts()
    {
        return { { "UserID", "1" }, { "Fee", "90.00" }, { "CategoryID", "1" }, { "Speed", "1" },
            { "IDCardNo", "310101199001011234" }, { "ImageCode2", "20160501083000123" }, { "Invoice", "20160501083001456" },
            { "LFactory", "20160501083002789" }, { "UserName", "张三" }, { "Address", "上海市浦东新区世纪大道1号" },
            { "Tel", "13900000000" } };
    }

    // Text fields become parts with no file name or content type. Then `photos` parts, all named
    // img, are added, each with content made distinct by its index.
    static std::vector<MultipartPart> parts(const std::map<std::string, std::string>& texts, int photos)
    {
        std::vector<MultipartPart> all;
        for (const auto& [name, value] : texts)
            all.push_back({ name, value, {}, {} });
        for (int i = 0; i < photos; ++i)
            all.push_back({ "img", "\xFF\xD8\xFF" "JPEG" + std::to_string(i), "photo.jpg", "image/jpeg" });
        return all;
    }

    server::OperatorServer server;
};

TEST_F(TempLicenseHandlers, ACompleteOrderGetsAnOrderNumber)
{
    // A complete order is three photos plus every text field.
    auto first = order(parts(completeTexts(), 3));
    EXPECT_EQ(first["Code"], 1) << first.dump();
    ASSERT_TRUE(first["Result"].is_string());
    auto second = order(parts(completeTexts(), 3));
    EXPECT_EQ(second["Code"], 1);
    // Two identical orders must still get different order numbers.
    EXPECT_NE(first["Result"], second["Result"]);
}

TEST_F(TempLicenseHandlers, IncompleteOrdersAreRefused)
{
    struct Case {
        const char* name;
        const char* field; // the field changed, "" for none
        const char* value; // nullptr removes it
        int photos;
    };
    const Case cases[] = {
        { "unknown user", "UserID", "nobody", 3 },
        { "plate category", "CategoryID", "3", 3 },
        { "speed", "Speed", "0", 3 },
        { "zero fee", "Fee", "0.00", 3 },
        { "no card marker", "IDCardNo", "请上传身份证信息", 3 },
        { "no invoice code", "Invoice", nullptr, 3 },
        { "address prompt", "Address", "请选择地址", 3 },
        { "no phone", "Tel", nullptr, 3 },
        { "two photos", "", nullptr, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texts = completeTexts();
        // An empty field name means no text is touched and only the photo count differs, as in the
        // two-photo case.
        if (*c.field) {
            if (c.value)
                texts[c.field] = c.value;
            else
                texts.erase(c.field);
        }
        auto reply = order(parts(texts, c.photos));
        // A refusal is any Code other than 1, still answered with a string Result.
        EXPECT_NE(reply["Code"], 1) << reply.dump();
        EXPECT_TRUE(reply["Result"].is_string());
    }
}

}
