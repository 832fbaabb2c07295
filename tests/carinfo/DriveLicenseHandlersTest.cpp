// The local operator server's driving-licence handlers, over real HTTP: a
// user starts without a licence, a first save needs a photo, the photo is
// served back, and a save without a photo keeps the one stored.

#include "server/OperatorServer.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test starts its own OperatorServer and talks to it over HTTP at its base URL.
class DriveLicenseHandlers : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Requests time out after 5 seconds. A transport failure adds a non-fatal failure and returns
    // an empty Json, so the test's remaining checks still run.
    Json call(HttpRequest request)
    {
        HttpError error;
        auto response = HttpClient::sendSynchronously(std::move(request), 5, &error);
        if (!response) {
            ADD_FAILURE() << error.description;
            return Json();
        }
        return Json::parse(response->body, nullptr, false);
    }
    Json post(const std::string& handler, const Params& form) { return call(HttpRequest::form(server.baseURL() + handler, form)); }
    Json save(const std::vector<MultipartPart>& parts) { return call(HttpRequest::multipart(server.baseURL() + "AddDriveLicense.ashx", parts)); }
    Json licenceOf(const std::string& userID) { return post("GetDriveLicense.ashx", { { "UserID", userID } }); }

    // These are the three text parts of a save for user "1"; each has an empty file name and
    // content type.
    static std::vector<MultipartPart> texts(const std::string& number, const std::string& name)
    {
        return { { "UserID", "1", {}, {} }, { "LicenseNo", number, {}, {} }, { "LicenseName", name, {}, {} } };
    }

    server::OperatorServer server;
};

// User "1" starts with no licence. A first save without a photo is refused and stores nothing.
// Once an ImageCode and an img file are added, the save succeeds, and the returned photo address
// serves back exactly the uploaded bytes.
TEST_F(DriveLicenseHandlers, AFirstSaveNeedsAPhotoWhichIsThenServed)
{
    auto none = licenceOf("1");
    EXPECT_EQ(none["Code"], 1);
    EXPECT_EQ(none["Result"], Json::array());

    auto refused = save(texts("310101199003071234", "张三"));
    EXPECT_NE(refused["Code"], 1);
    EXPECT_EQ(licenceOf("1")["Result"], Json::array());

    auto parts = texts("310101199003071234", "张三");
    // ImageCode and the img file part are sent together, the same pair the app sends with a photo.
    parts.push_back({ "ImageCode", "20160301090507123", {}, {} });
    parts.push_back({ "img", "\xFF\xD8\xFF" "JPEGBYTES", "photo.jpg", "image/jpeg" });
    auto saved = save(parts);
    EXPECT_EQ(saved["Code"], 1) << saved.dump();

    auto stored = licenceOf("1")["Result"];
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["DriveLicenseNo"], "310101199003071234");
    EXPECT_EQ(stored[0]["DriveLicenseName"], "张三");
    EXPECT_EQ(stored[0]["DriveLicenseUserID"], "1");
    std::string address = stored[0]["DriveLicensePic"];
    HttpRequest get;
    get.url = address;
    get.method = "GET";
    auto picture = HttpClient::sendSynchronously(get, 5);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->body, "\xFF\xD8\xFF" "JPEGBYTES");

    // Without a photo the texts change and the photo stays.
    EXPECT_EQ(save(texts("310101199003079999", "李四"))["Code"], 1);
    auto changed = licenceOf("1")["Result"][0];
    EXPECT_EQ(changed["DriveLicenseName"], "李四");
    EXPECT_EQ(changed["DriveLicensePic"], address);
}

TEST_F(DriveLicenseHandlers, UnknownUsersAndMissingTextsAreRefused)
{
    // An unknown user id gets a non-1 code. An empty licence number is refused even with a photo
    // attached, and nothing is stored.
    EXPECT_NE(licenceOf("nobody")["Code"], 1);
    auto parts = texts("", "张三");
    parts.push_back({ "ImageCode", "20160301090507123", {}, {} });
    parts.push_back({ "img", "\xFF\xD8\xFF" "JPEGBYTES", "photo.jpg", "image/jpeg" });
    EXPECT_NE(save(parts)["Code"], 1);
    EXPECT_EQ(licenceOf("1")["Result"], Json::array());
}

}
