// The handlers of the local operator server, over real HTTP on loopback.

#include "ServerSupport.h"

#include "server/OperatorServer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Money.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

using namespace servertest;
using server::OperatorServer;

namespace {

// The seeded account's phone and password. Logging in with them succeeds as UserID "1", the ID the
// other tests pass directly.
constexpr const char* kPhone = "13800000000";
constexpr const char* kPassword = "123456";

// Each test builds a new fixture, so it gets a new OperatorServer, started in SetUp. The car tests
// rely on this: a car deleted in one test is listed again in the next.
class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Handler names are relative to baseURL, which ends in "/API/" as the unknown-path test shows.
    // An empty form is sent when none is given.
    Answer call(const std::string& handler, const platform::Params& form = {}) { return post(server.baseURL() + handler, form); }
    // The server's root without the handler prefix. Pictures and pages are served from here,
    // outside the handler path.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
    // Collects the CarIDs in the order the list gives them, so comparing the vector also checks
    // that order. Used after deletes to see which cars are left.
    std::vector<std::string> carIDs(const std::string& userID)
    {
        auto answer = call("GetCarList.ashx", { { "UserID", userID } });
        std::vector<std::string> ids;
        for (auto& car : answer.result())
            ids.push_back(car.at("CarID"));
        return ids;
    }

    OperatorServer server;
};

// Calls each handler with a form it accepts. Each reply must be HTTP 200 with a plain-text body
// holding a JSON object whose Code is numeric and equal to 1.
TEST_F(HandlersTest, RepliesAreEnvelopesTheAppAcceptsForEveryHandler)
{
    const std::vector<std::pair<std::string, platform::Params>> calls = {
        { "GetTrafficAdminList.ashx", {} },
        { "GetPrices.ashx", {} },
        { "getservicephone.ashx", {} },
        { "GetUserInfo.ashx", { { "UserID", "1" } } },
        { "GetBanners.ashx", {} },
        { "GetNoticeList.ashx", { { "PageNum", "1" } } },
        { "GetCarList.ashx", { { "UserID", "1" } } },
        { "Login.ashx", { { "UserName", kPhone }, { "Password", kPassword } } },
        { "DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "101" } } },
    };
    for (auto& [handler, form] : calls) {
        // Names the handler in any failure raised in this iteration.
        SCOPED_TRACE(handler);
        auto answer = call(handler, form);
        EXPECT_EQ(answer.status, 200);
        // The app's request layer refuses "application/json".
        EXPECT_EQ(answer.contentType, "text/plain; charset=utf-8");
        // Asserted, so the at() calls below never run on a body that is not a JSON object.
        ASSERT_TRUE(answer.envelope.is_object()) << answer.body;
        EXPECT_TRUE(answer.envelope.at("Code").is_number());
        EXPECT_EQ(answer.code(), 1) << answer.body;
    }
}

TEST_F(HandlersTest, AreasCoverSeveralProvincesWithTheirRules)
{
    auto answer = call("GetTrafficAdminList.ashx");
    ASSERT_EQ(answer.code(), 1);
    auto& areas = answer.result();
    ASSERT_GE(areas.size(), 8u);
    std::set<std::string> provinces, ids;
    int provinceLevel = 0;
    for (auto& area : areas) {
        // Each of the eight fields must be present and a JSON string. A missing key makes at()
        // throw, which gtest reports as a failure.
        for (auto* key : { "id", "province", "city", "lsprefix", "lsnum", "carorg", "frameno", "engineno" })
            EXPECT_TRUE(area.at(key).is_string()) << key;
        provinces.insert(area.at("province"));
        ids.insert(area.at("id"));
        // A bool adds as 0 or 1, so this counts the rows whose province and city are equal.
        provinceLevel += area.at("province") == area.at("city");
    }
    EXPECT_GE(provinces.size(), 4u);
    // The set drops duplicates, so equal sizes mean no id repeats.
    EXPECT_EQ(ids.size(), areas.size()) << "ids are unique";
    EXPECT_GE(provinceLevel, 3) << "the area chooser lists the rows whose province is their city";
    // The first row's plate prefix is 沪, the prefix of the seeded plate 沪A12345.
    EXPECT_EQ(areas.front().at("lsprefix"), "沪");
}

TEST_F(HandlersTest, PricesAndServicePhoneAreOneRecordEach)
{
    auto prices = call("GetPrices.ashx");
    ASSERT_EQ(prices.result().size(), 1u);
    // Each of the eight prices must read as money. Money::parse returns an empty optional
    // otherwise, and the message names the field and its text.
    for (auto* key : { "PriceValidateCarSH", "PriceValidateCarOther", "PriceValidateCarAdd", "PriceAppeal", "PriceTempLicenseSH",
             "PriceTempLicenseOther", "PriceTempLicenseAdd", "PriceOrderAdd" }) {
        auto price = prices.result()[0].at(key).get<std::string>();
        EXPECT_TRUE(platform::Money::parse(price).has_value()) << key << " = " << price;
    }
    auto phone = call("getservicephone.ashx");
    ASSERT_EQ(phone.result().size(), 1u);
    // The service phone field must be present and non-empty.
    EXPECT_FALSE(phone.result()[0].at("ServicePhoneNumber").get<std::string>().empty());
}

TEST_F(HandlersTest, HandlerNamesMatchWhateverTheirCase)
{
    // Three spellings, one of them all capitals, each answered with Code 1: the handler lookup
    // ignores case.
    for (auto* name : { "getservicephone.ashx", "GetServicePhone.ashx", "GETPRICES.ASHX" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(name).code(), 1);
    }
}

TEST_F(HandlersTest, LoginAnswersTheUserOrARefusalInChinese)
{
    struct Case {
        const char* name;
        platform::Params form;
        int code;
        const char* message;
    };
    // A trailing space is not trimmed from the password. A missing UserName and an empty Password
    // each get a message of their own.
    const Case cases[] = {
        { "right password", { { "UserName", kPhone }, { "Password", kPassword } }, 1, nullptr },
        { "wrong password", { { "UserName", kPhone }, { "Password", "654321" } }, 0, "密码错误" },
        { "password with a trailing space", { { "UserName", kPhone }, { "Password", "123456 " } }, 0, "密码错误" },
        { "unknown phone", { { "UserName", "13900000000" }, { "Password", kPassword } }, 0, "该手机号尚未注册" },
        { "no phone", { { "Password", kPassword } }, 0, "请输入手机号" },
        { "empty password", { { "UserName", kPhone }, { "Password", "" } }, 0, "请输入密码" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = call("Login.ashx", c.form);
        ASSERT_EQ(answer.code(), c.code) << answer.body;
        // The accepted login has no message to compare; its user record is checked by the next
        // test.
        if (c.message) {
            EXPECT_EQ(answer.result(), c.message);
        }
    }
}

TEST_F(HandlersTest, SignedInUserCarriesLevelAndNoPassword)
{
    auto answer = call("Login.ashx", { { "UserName", kPhone }, { "Password", kPassword } });
    ASSERT_EQ(answer.result().size(), 1u);
    auto& user = answer.result()[0];
    EXPECT_EQ(user.at("UserID"), "1");
    EXPECT_EQ(user.at("UserName"), kPhone);
    // The stored password is not part of the user record sent back.
    EXPECT_FALSE(user.contains("UserPassword"));
    EXPECT_EQ(user.at("LevelInfo").at(0).at("LevelDiscount"), "0.9");
    // GetUserInfo for the same ID returns exactly the array Login returned.
    EXPECT_EQ(call("GetUserInfo.ashx", { { "UserID", "1" } }).result(), answer.result());
}

TEST_F(HandlersTest, UnknownOrMissingUserIsRefused)
{
    // Two forms, an unknown ID and no ID at all, sent to two handlers: four calls, all refused
    // with the same message.
    for (auto& form : { platform::Params { { "UserID", "999" } }, platform::Params {} }) {
        for (auto* handler : { "GetUserInfo.ashx", "GetCarList.ashx" }) {
            SCOPED_TRACE(handler);
            auto answer = call(handler, form);
            EXPECT_EQ(answer.code(), 0);
            EXPECT_EQ(answer.result(), "用户不存在，请退出后重新登录");
        }
    }
}

TEST_F(HandlersTest, CarListHoldsTheUsersCarsWithChinesePlates)
{
    auto answer = call("GetCarList.ashx", { { "UserID", "1" } });
    // User 1 has two seeded cars, and 沪A12345 is listed first.
    ASSERT_EQ(answer.result().size(), 2u);
    EXPECT_EQ(answer.result()[0].at("CarNo"), "沪A12345");
    for (auto& car : answer.result()) {
        EXPECT_EQ(car.at("CarUserID"), "1");
        // The add-car form refuses engine numbers of 5 characters or fewer and
        // frame numbers of 9 or fewer: the seeded cars pass its checks.
        EXPECT_GT(car.at("CarEngineNo").get<std::string>().size(), 5u);
        EXPECT_GT(car.at("CarFrameNo").get<std::string>().size(), 9u);
    }
}

TEST_F(HandlersTest, DeletedCarIsGoneFromTheNextListAndCannotBeDeletedTwice)
{
    auto deleted = call("DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "101" } });
    EXPECT_EQ(deleted.code(), 1);
    EXPECT_EQ(deleted.result(), "删除成功");
    // After car 101 is deleted, only 102 is listed.
    EXPECT_EQ(carIDs("1"), std::vector<std::string> { "102" });

    // A second delete of the same car is refused as a missing car, not answered with success
    // again.
    auto again = call("DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "101" } });
    EXPECT_EQ(again.code(), 0);
    EXPECT_EQ(again.result(), "车辆不存在");
}

TEST_F(HandlersTest, DeleteCarRefusalsLeaveTheCarsAlone)
{
    // An unknown car, no car, an unknown user with a real car, and no user. The third case shows a
    // delete is refused for an unknown user even when the car exists.
    const platform::Params refused[] = {
        { { "UserID", "1" }, { "CarID", "999" } },
        { { "UserID", "1" } },
        { { "UserID", "999" }, { "CarID", "101" } },
        { { "CarID", "101" } },
    };
    for (auto& form : refused)
        EXPECT_EQ(call("DeleteCar.ashx", form).code(), 0);
    // The extra parentheses keep the comma inside the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(carIDs("1"), (std::vector<std::string> { "101", "102" }));
}

TEST_F(HandlersTest, MultipartFieldsAreReadLikeFormFields)
{
    // The text parts carry an empty file name and type. The extra picture part does not stop the
    // fields from being read, and deleting 102 leaves 101.
    auto answer = postMultipart(server.baseURL() + "DeleteCar.ashx",
        { { "UserID", "1", "", "" }, { "CarID", "102", "", "" }, { "img", jpegBytes(), "1img.png", "image/jpeg" } });
    EXPECT_EQ(answer.code(), 1) << answer.body;
    EXPECT_EQ(carIDs("1"), std::vector<std::string> { "101" });
}

TEST_F(HandlersTest, OneOfManySimultaneousDeletesOfACarSucceeds)
{
    // Atomic, because the eight lambdas update them from their own threads.
    std::atomic<int> successes { 0 }, refusals { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            // Each thread deletes the same car; the ternary picks which counter to increment.
            auto answer = call("DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "101" } });
            (answer.code() == 1 ? successes : refusals)++;
        });
    }
    for (auto& t : threads)
        t.join();
    // The eight answers must split one success to seven refusals.
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(refusals, 7);
}

TEST_F(HandlersTest, NoticesComeInPagesOfTenNewestFirst)
{
    struct Case {
        const char* pageNum;
        std::size_t rows;
        const char* firstID;
    };
    // With ten notices per page and the highest ID first: page 1 starts at 25, page 2 at 15, page
    // 3 holds the last five starting at 5, and page 4 is empty. 99999999999 is past 32 bits but
    // still accepted as a page, just an empty one.
    const Case cases[] = { { "1", 10, "25" }, { "2", 10, "15" }, { "3", 5, "5" }, { "4", 0, nullptr }, { "99999999999", 0, nullptr } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pageNum);
        auto answer = call("GetNoticeList.ashx", { { "PageNum", c.pageNum } });
        ASSERT_EQ(answer.code(), 1) << "a page past the end is an empty list, not a refusal";
        ASSERT_EQ(answer.result().size(), c.rows);
        if (c.firstID) {
            EXPECT_EQ(answer.result()[0].at("NoticeID"), c.firstID);
        }
        for (auto& notice : answer.result()) {
            for (auto* key : { "NoticeID", "NoticeTitle", "NoticeContent", "NoticeAddtime" })
                EXPECT_TRUE(notice.at(key).is_string()) << key;
        }
    }
}

TEST_F(HandlersTest, HomeStripAsksForTheNewestNoticeAlone)
{
    // TopOne "1" cuts page 1 down to its first row, the newest notice.
    auto answer = call("GetNoticeList.ashx", { { "PageNum", "1" }, { "TopOne", "1" } });
    ASSERT_EQ(answer.result().size(), 1u);
    EXPECT_EQ(answer.result()[0].at("NoticeID"), "25");
}

TEST_F(HandlersTest, BadPageNumbersAreRefused)
{
    // Zero, negative, non-numeric, trailing text, empty, and 2^64 (one past the largest 64-bit
    // unsigned value) are each refused. The large but smaller page number above is accepted.
    for (auto* page : { "0", "-1", "abc", "2x", "", "18446744073709551616" }) {
        SCOPED_TRACE(page);
        auto answer = call("GetNoticeList.ashx", { { "PageNum", page } });
        EXPECT_EQ(answer.code(), 0);
        EXPECT_EQ(answer.result(), "页码无效");
    }
}

// The banners' pictures are the scenario's own files, served unchanged under
// an address that names their content, in each banner's colour; each
// banner's page shows the same picture.
TEST_F(HandlersTest, BannerPicturesAndPagesAreServedByTheServerItself)
{
    // banners.json is read with a 1 MiB limit. The seed lists the banners in the order the handler
    // returns them, so index i pairs each reply with its seed row.
    const std::filesystem::path scenario = OperatorServer::defaultScenarioDir();
    auto seed = Json::parse(platform::Files::readFile(scenario / "banners.json", 1 << 20).value_or(""));
    auto banners = call("GetBanners.ashx").result();
    ASSERT_EQ(banners.size(), 3u);
    ASSERT_EQ(seed.size(), banners.size());
    for (std::size_t i = 0; i < banners.size(); ++i) {
        auto& banner = banners[i];
        SCOPED_TRACE(banner.dump());
        auto id = banner.at("BannerID").get<std::string>();
        // The picture's path is built from BannerID. substr(1) drops the leading slash so the path
        // joins under the scenario directory.
        auto file = "/pictures/banner" + id + ".png";
        auto committed = platform::Files::readFile(scenario / file.substr(1), 4 << 20);
        ASSERT_TRUE(committed.has_value());
        auto picture = banner.at("BannerPic").get<std::string>();
        auto page = banner.at("BannerURL").get<std::string>();
        // rfind at position 0 tests for a prefix: the address is the server's own origin, then the
        // file, then a version query.
        EXPECT_EQ(picture.rfind(origin() + file + "?v=", 0), 0u);
        EXPECT_EQ(page.rfind(origin() + "/pages/", 0), 0u);
        EXPECT_FALSE(banner.contains("PictureColor")) << "seed-only fields stay on the server";

        auto png = get(picture);
        EXPECT_EQ(png.status, 200);
        EXPECT_EQ(png.contentType, "image/png");
        // Comparing with == inside EXPECT_TRUE means a mismatch does not print both image bodies.
        EXPECT_TRUE(png.body == *committed) << "served as the scenario keeps it";
        auto image = platform::Image::fromData(png.body);
        ASSERT_NE(image, nullptr);
        // Every banner picture must decode as 640 by 290 pixels.
        EXPECT_EQ(image->pixelWidth(), 640);
        EXPECT_EQ(image->pixelHeight(), 290);
        // Drawn from the banner's colour: a picture made before the colour
        // changed shows here.
        auto colour = seed[i].value("PictureColor", "");
        // The hex digits printed below are upper case, so the seed colour is upper-cased before
        // comparing. An absent colour stays empty and cannot match.
        for (auto& c : colour)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Room for '#', six hex digits and the terminating NUL. The first pixel's red, green and
        // blue bytes give the picture's colour.
        char corner[8];
        std::snprintf(corner, sizeof corner, "#%02X%02X%02X", image->rgba()[0], image->rgba()[1], image->rgba()[2]);
        EXPECT_EQ(corner, colour);

        auto html = get(page);
        EXPECT_EQ(html.status, 200);
        EXPECT_NE(html.body.find(banner.at("BannerName").get<std::string>()), std::string::npos);
        // The page refers to the picture by its bare path, without the version query, and that
        // bare path serves the same bytes.
        auto shown = "<img src=\"" + file + "\"";
        EXPECT_NE(html.body.find(shown), std::string::npos) << html.body;
        EXPECT_TRUE(get(origin() + file).body == *committed) << "the page shows the same picture";
    }
}

// An address of a picture names what it shows: a picture replaced under the
// same file name is given a new address, the same bytes the same one, so an
// address kept from earlier never stands for other bytes.
TEST_F(HandlersTest, APictureAddressNamesItsContent)
{
    // Uploads the bytes as user 1's icon, then returns the icon address that GetUserInfo gives
    // afterwards.
    auto upload = [&](const std::string& bytes) {
        auto answer = postMultipart(server.baseURL() + "UpdateUserInfo.ashx",
            { { "UserID", "1", "", "" }, { "ImageCode", "7", "", "" }, { "img", bytes, "a.jpg", "image/jpeg" } });
        EXPECT_EQ(answer.code(), 1) << answer.body;
        return call("GetUserInfo.ashx", { { "UserID", "1" } }).result().at(0).at("UserIcon").get<std::string>();
    };
    auto first = upload(jpegBytes("face"));
    auto second = upload(jpegBytes("another face"));
    // The part before '?' is the file name, the same for both uploads. The full addresses differ,
    // and uploading the first bytes again gives back the first address exactly.
    auto path = first.substr(0, first.find('?'));
    EXPECT_EQ(second.substr(0, second.find('?')), path) << "one file name";
    EXPECT_NE(second, first);
    EXPECT_EQ(get(second).body, jpegBytes("another face"));
    EXPECT_EQ(upload(jpegBytes("face")), first);
}

TEST_F(HandlersTest, MissingFileIsA404WithAnEnvelope)
{
    // The scenario has no banner9.png. The 404 reply still carries an envelope, with Code 0.
    auto answer = get(origin() + "/pictures/banner9.png");
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.code(), 0);
}

TEST_F(HandlersTest, UnknownHandlersAndPathsAreRefusedAtOnce)
{
    struct Case {
        std::string url;
        std::string message;
    };
    // The refusal echoes the requested path after the base, or the whole path when it lies outside
    // the base. A nested name, a handler at the root and the bare base are all unknown.
    const Case cases[] = {
        { server.baseURL() + "AddOrder.ashx", "AddOrder.ashx is not available on this server" },
        { server.baseURL() + "nested/GetPrices.ashx", "nested/GetPrices.ashx is not available on this server" },
        { origin() + "/GetPrices.ashx", "/GetPrices.ashx is not available on this server" },
        { server.baseURL(), "/API/ is not available on this server" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto answer = post(c.url, { { "UserID", "1" } }, 2);
        // Refused with HTTP 200 and Code 0, not with an HTTP error status.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.code(), 0);
        EXPECT_EQ(answer.result(), c.message);
    }
}

TEST_F(HandlersTest, HandlerNameThatIsNotUTF8StillGetsAnEnvelope)
{
    // %FF%FE decodes to bytes that are not valid UTF-8. The reply is still an envelope, with Code
    // 0.
    auto answer = post(server.baseURL() + "%FF%FE.ashx", {}, 2);
    EXPECT_EQ(answer.code(), 0) << answer.body;
}

}

namespace {

TEST_F(HandlersTest, AViolationQueryAnswersListedPlatesAndEveryOtherCarFromTheSeed)
{
    // This handler's reply reports success as "status" 0 and puts rows in result.list instead of
    // using Code. value() with -1 makes a missing status fail the check instead of throwing.
    auto query = [&](const std::string& prefix, const std::string& number) {
        auto answer = call("getTraffic.ashx", { { "lsprefix", prefix }, { "lsnum", number }, { "carorg", "shanghai" } });
        EXPECT_EQ(answer.envelope.value("status", -1), 0) << answer.body;
        return answer.envelope.at("result").at("list");
    };
    // A listed plate gets its own violations; a listed plate that has none gets an empty list.
    EXPECT_EQ(query("沪", "A12345")[0].at("illegalid"), "3101001");
    EXPECT_TRUE(query("沪", "B00000").empty());
    // A car a user has just added has something to handle.
    auto other = query("浙", "C98765");
    // A plate not listed in the seed still gets two violations.
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].at("illegalid"), "3101901");
}

}
