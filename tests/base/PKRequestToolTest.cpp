/*
 * Exercises PKRequestTool against the fixture's FakeServer. Each test sets a reply for a handler,
 * sends a request, and runs settle() so the reply and its callbacks run on the main loop. It then
 * checks what reached the callbacks, what the server received and what was logged. listRequest,
 * resultRequest and upload wrap the three main calls and return a copy of the outcome taken after
 * settle. The cases cover reading the code, refusals, bad status, content type, body, size and
 * nesting depth, multipart photo uploads, and the weather and logistics variants with their own
 * reply formats and log lines.
 */
#include "support/app/AppFixture.h"

#include "base/JTUserModel.h"
#include "base/PKConfig.h"
#include "base/PKRequestTool.h"
#include "platform/foundation/Image.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace platform;

namespace {

// What reached the app's callbacks for one request.
template <class T>
struct ListOutcome {
    // completions and errors count calls, so a test can check that exactly one callback ran,
    // exactly once.
    int completions = 0;
    int errors = 0;
    RecordList<T> records;
    // -1 until a completion callback sets it, which keeps "never completed" apart from code 0.
    int code = -1;
    // Holds a value only if the error callback ran.
    std::optional<HttpError> error;
};

struct ResultOutcome {
    int completions = 0;
    int errors = 0;
    Json result;
    int code = -1;
    std::optional<HttpError> error;
};

class PKRequestToolTest : public AppFixture {
protected:
    ListOutcome<JTUserModel> listRequest(const std::string& handler, const Params& params = {})
    {
        // Shared ownership keeps the outcome alive for as long as the callbacks that hold it,
        // however long the request keeps them.
        auto outcome = std::make_shared<ListOutcome<JTUserModel>>();
        PKRequestTool::requestWithURL(
            handler, params, ModelClass<JTUserModel>(),
            [outcome](RecordList<JTUserModel> records, int code) {
                outcome->completions++;
                outcome->records = std::move(records);
                outcome->code = code;
            },
            [outcome](const HttpError& error) {
                outcome->errors++;
                outcome->error = error;
            });
        settle();
        return *outcome;
    }

    ResultOutcome resultRequest(const std::string& handler, const Params& params = {})
    {
        auto outcome = std::make_shared<ResultOutcome>();
        PKRequestTool::requestResultCodeWithURL(handler, params, resultCallback(outcome), errorCallback(outcome));
        settle();
        return *outcome;
    }

    ResultOutcome upload(const std::string& handler, const PKImages& images, const Params& params = {})
    {
        auto outcome = std::make_shared<ResultOutcome>();
        PKRequestTool::requestUpdataImageWithURL(handler, images, params, resultCallback(outcome), errorCallback(outcome));
        settle();
        return *outcome;
    }

    // Shared by resultRequest and upload, so both record their results in the same way.
    static PKResultCallback resultCallback(std::shared_ptr<ResultOutcome> outcome)
    {
        return [outcome](const Json& result, int code) {
            outcome->completions++;
            outcome->result = result;
            outcome->code = code;
        };
    }
    static PKErrorCallback errorCallback(std::shared_ptr<ResultOutcome> outcome)
    {
        return [outcome](const HttpError& error) {
            outcome->errors++;
            outcome->error = error;
        };
    }

    // A 32×24 RGBA picture with 4 bytes per pixel. The pattern depends on position and on shade,
    // so pictures made with different shades have different bytes.
    static std::shared_ptr<Image> picture(std::uint8_t shade)
    {
        std::vector<std::uint8_t> rgba(32 * 24 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<std::uint8_t>((i * 37 + shade) % 251);
        return Image::fromBitmap(32, 24, rgba);
    }
};

TEST_F(PKRequestToolTest, ListRequestPostsToBaseAddressPlusHandlerAndMapsRecordsInOrder)
{
    // The second user has a key no field reads and no UserName; the first has a nested LevelInfo
    // list.
    server.reply("GetUserInfo.ashx",
        FakeServer::Reply::envelope(1,
            Json::array({
                { { "UserID", "7" }, { "UserName", "13800000000" }, { "LevelInfo", Json::array({ { { "LevelName", "金卡" }, { "LevelDiscount", "0.9" } } }) } },
                { { "UserID", "8" }, { "Unknown", "ignored" } },
            })));

    auto outcome = listRequest("GetUserInfo.ashx", { { "UserID", "7" } });

    ASSERT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.code, 1);
    ASSERT_EQ(outcome.records.size(), 2u);
    EXPECT_EQ(outcome.records[0]->UserName, "13800000000");
    ASSERT_EQ(outcome.records[0]->LevelInfo.size(), 1u);
    EXPECT_EQ(outcome.records[0]->LevelInfo[0]->LevelDiscount, "0.9");
    EXPECT_EQ(outcome.records[1]->UserID, "8");
    // A field absent from the reply has no value at all, which is different from an empty value.
    EXPECT_FALSE(outcome.records[1]->UserName.hasValue());

    auto request = server.last("GetUserInfo.ashx");
    ASSERT_TRUE(request);
    // The handler name is appended to the base address, whose path ends in /API/.
    EXPECT_EQ(request->path, "/API/GetUserInfo.ashx");
    EXPECT_EQ(request->form, (std::map<std::string, std::string> { { "UserID", "7" } }));
}

TEST_F(PKRequestToolTest, HandlerNameIsUsedExactlyAsGiven)
{
    // The handler name is in lower case, and the request must not be sent under any other
    // spelling.
    server.reply("getservicephone.ashx", FakeServer::Reply::envelope(1, Json::array()));
    listRequest("getservicephone.ashx");
    EXPECT_EQ(server.count("getservicephone.ashx"), 1u);
    EXPECT_EQ(server.count("GetServicePhone.ashx"), 0u);
}

struct CodeCase {
    const char* name;
    Json envelope;
    int code;
    std::size_t records;
};

TEST_F(PKRequestToolTest, CodeIsReadAsAnInteger)
{
    auto user = Json::array({ { { "UserID", "1" } } });
    // Each case gives the envelope, the code expected and the number of records expected. Records
    // are mapped only when the code is 1: code 2 with a user list gives 0 records. A code that is
    // missing, null or not numeric reads as 0, while "1abc" reads as 1 from its leading digits.
    std::vector<CodeCase> cases = {
        { "number 1", { { "Code", 1 }, { "Result", user } }, 1, 1 },
        { "string \"1\"", { { "Code", "1" }, { "Result", user } }, 1, 1 },
        { "leading digits", { { "Code", "1abc" }, { "Result", user } }, 1, 1 },
        { "refusal", { { "Code", 0 }, { "Result", "用户不存在" } }, 0, 0 },
        { "other number", { { "Code", 2 }, { "Result", user } }, 2, 0 },
        { "missing", { { "Result", user } }, 0, 0 },
        { "null", { { "Code", nullptr }, { "Result", user } }, 0, 0 },
        { "not numeric", { { "Code", "abc" }, { "Result", user } }, 0, 0 },
    };
    for (auto& c : cases) {
        server.reply("Case.ashx", FakeServer::Reply::json(c.envelope));
        auto outcome = listRequest("Case.ashx");
        EXPECT_EQ(outcome.completions, 1) << c.name;
        EXPECT_EQ(outcome.code, c.code) << c.name;
        EXPECT_EQ(outcome.records.size(), c.records) << c.name;
    }
}

TEST_F(PKRequestToolTest, ResultRequestPassesResultUnchangedWhateverTheCode)
{
    // A refusal's Result text reaches the callback unchanged, together with code 0.
    server.reply("DeleteCar.ashx", FakeServer::Reply::envelope(0, "删除失败"));
    auto refused = resultRequest("DeleteCar.ashx", { { "CarID", "3" } });
    EXPECT_EQ(refused.completions, 1);
    EXPECT_EQ(refused.code, 0);
    EXPECT_EQ(refused.result, "删除失败");

    server.reply("AddOrder.ashx", FakeServer::Reply::envelope(1, "201603010905071"));
    auto accepted = resultRequest("AddOrder.ashx");
    EXPECT_EQ(accepted.code, 1);
    // resultText gives the result as plain text.
    EXPECT_EQ(PKRequestTool::resultText(accepted.result), "201603010905071");

    server.reply("NoCode.ashx", FakeServer::Reply::json({ { "Result", "消息" } }));
    auto noCode = resultRequest("NoCode.ashx");
    // No Code at all still completes, with code 0.
    EXPECT_EQ(noCode.code, 0);
    EXPECT_EQ(noCode.result, "消息");
}

TEST_F(PKRequestToolTest, EmptyBodyCompletesWithCodeZeroAndNoPayload)
{
    // An empty body completes with code 0, while a non-empty body that is not JSON fails with
    // BadBody, as the next tests show.
    server.reply("Empty.ashx", FakeServer::Reply::raw("", "text/html"));
    auto list = listRequest("Empty.ashx");
    EXPECT_EQ(list.completions, 1);
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(list.records.empty());

    auto result = resultRequest("Empty.ashx");
    EXPECT_EQ(result.completions, 1);
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(result.result.is_null());
}

// {"Code":1,"Result":...} whose Result nests `levels` lists or objects.
std::string nestedEnvelope(std::size_t levels, char open)
{
    std::string result;
    for (std::size_t i = 0; i < levels; ++i)
        result += open == '[' ? "[" : R"({"a":)";
    result += "1";
    for (std::size_t i = 0; i < levels; ++i)
        result += open == '[' ? "]" : "}";
    return R"({"Code":1,"Result":)" + result + "}";
}

struct BadReplyCase {
    const char* name;
    FakeServer::Reply reply;
    HttpError::Kind kind;
};

TEST_F(PKRequestToolTest, ReplyAtTheDepthBoundIsRead)
{
    // The envelope is the first level; Result brings the others.
    server.reply("Deep.ashx", FakeServer::Reply::raw(nestedEnvelope(kMaxJsonDepth - 1, '['), "text/html"));
    // A result request hands Result over without mapping it, so the nested arrays come back as
    // they are.
    auto outcome = resultRequest("Deep.ashx");
    ASSERT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_TRUE(outcome.result.is_array());
}

TEST_F(PKRequestToolTest, BadRepliesReachOnlyTheErrorCallback)
{
    // The cases show that a bad status wins even over a valid envelope, and that application/json
    // is refused outside the photo upload. A success code with a Result that is not a list fails,
    // whereas a refusal with text completes. The huge body exceeds kMaxReplyBytes through its
    // Result string alone. The last case has kMaxJsonDepth levels inside Result plus the envelope,
    // one more than the reply read in ReplyAtTheDepthBoundIsRead.
    std::vector<BadReplyCase> cases = {
        { "500 with a valid envelope", FakeServer::Reply::withStatus(500, R"({"Code":1,"Result":[]})"), HttpError::Kind::BadStatus },
        { "404", FakeServer::Reply::withStatus(404, ""), HttpError::Kind::BadStatus },
        { "application/json", FakeServer::Reply::raw(R"({"Code":1,"Result":[]})", "application/json"), HttpError::Kind::BadContentType },
        { "image/png", FakeServer::Reply::raw("xx", "image/png"), HttpError::Kind::BadContentType },
        { "not JSON", FakeServer::Reply::raw("<html>error</html>", "text/html"), HttpError::Kind::BadBody },
        { "truncated JSON", FakeServer::Reply::raw(R"({"Code":1,"Result":[)", "text/html"), HttpError::Kind::BadBody },
        { "a JSON list", FakeServer::Reply::raw(R"([{"Code":1}])", "text/html"), HttpError::Kind::BadBody },
        { "a bare value", FakeServer::Reply::raw("1", "text/plain"), HttpError::Kind::BadBody },
        { "success whose Result is not a list", FakeServer::Reply::envelope(1, "ok"), HttpError::Kind::BadBody },
        { "success whose Result is an object", FakeServer::Reply::envelope(1, Json { { "UserID", "1" } }), HttpError::Kind::BadBody },
        { "huge body", FakeServer::Reply::raw(R"({"Code":1,"Result":")" + std::string(PKRequestTool::kMaxReplyBytes, 'x') + "\"}", "text/html"), HttpError::Kind::TooLarge },
        { "100,000 levels of lists", FakeServer::Reply::raw(nestedEnvelope(100'000, '['), "text/html"), HttpError::Kind::BadBody },
        { "100,000 levels of objects", FakeServer::Reply::raw(nestedEnvelope(100'000, '{'), "text/html"), HttpError::Kind::BadBody },
        { "one level past the bound", FakeServer::Reply::raw(nestedEnvelope(kMaxJsonDepth, '['), "text/html"), HttpError::Kind::BadBody },
    };
    for (auto& c : cases) {
        server.reply("Bad.ashx", c.reply);
        auto outcome = listRequest("Bad.ashx");
        // No completion may run alongside the error.
        EXPECT_EQ(outcome.completions, 0) << c.name;
        ASSERT_EQ(outcome.errors, 1) << c.name;
        EXPECT_EQ(outcome.error->kind, c.kind) << c.name;
    }
}

TEST_F(PKRequestToolTest, MediaTypeIsComparedWithoutParameters)
{
    // Only the media type before ';' is compared, so a charset parameter, in any letter case,
    // makes no difference.
    server.reply("Plain.ashx", FakeServer::Reply::raw(R"({"Code":1,"Result":[]})", "text/plain; charset=utf-8"));
    EXPECT_EQ(listRequest("Plain.ashx").completions, 1);
    server.reply("Html.ashx", FakeServer::Reply::raw(R"({"Code":1,"Result":"x"})", "text/html; charset=UTF-8"));
    EXPECT_EQ(resultRequest("Html.ashx").completions, 1);
}

TEST_F(PKRequestToolTest, OnlyThePhotoUploadAcceptsApplicationJson)
{
    auto reply = FakeServer::Reply::raw(R"({"Code":1,"Result":"ok"})", "application/json");
    server.reply("Upload.ashx", reply);

    // The same application/json reply is refused by a result request.
    EXPECT_EQ(resultRequest("Upload.ashx").errors, 1);
    auto uploaded = upload("Upload.ashx", {});
    // It is accepted by the plain photo upload.
    EXPECT_EQ(uploaded.completions, 1);
    EXPECT_EQ(uploaded.result, "ok");

    auto outcome = std::make_shared<ResultOutcome>();
    // The record-mapping photo upload refuses application/json again, so only the result form of
    // the upload accepts it.
    PKRequestTool::requestUpdataImageWithURL(
        "Upload.ashx", {}, {}, ModelClass<JTUserModel>(), [outcome](RecordList<JTUserModel>, int) { outcome->completions++; },
        errorCallback(outcome));
    settle();
    EXPECT_EQ(outcome->errors, 1);
}

TEST_F(PKRequestToolTest, UnreachableServerAndTimeOutReachTheErrorCallback)
{
    // Half a second against a reply delayed by 3, so the request must time out.
    HttpClient::setDefaultTimeout(0.5);
    server.reply("Slow.ashx", FakeServer::Reply::envelope(1, Json::array()).delayed(3));
    auto slow = listRequest("Slow.ashx");
    EXPECT_EQ(slow.completions, 0);
    ASSERT_EQ(slow.errors, 1);
    EXPECT_EQ(slow.error->kind, HttpError::Kind::TimedOut);

    // Nothing is expected to listen on port 1 of the loopback address, so the connection fails.
    // The base address stays changed for the rest of this test.
    setServerBaseURL("http://127.0.0.1:1/API/");
    auto refused = resultRequest("GetPrices.ashx");
    EXPECT_EQ(refused.completions, 0);
    EXPECT_EQ(refused.errors, 1);
}

TEST_F(PKRequestToolTest, CallbacksRunOnTheMainLoopOnly)
{
    server.reply("GetPrices.ashx", FakeServer::Reply::envelope(1, Json::array()));
    int completions = 0;
    // A null error callback is allowed.
    PKRequestTool::requestWithURL("GetPrices.ashx", {}, ModelClass<JTUserModel>(), [&](RecordList<JTUserModel>, int) { completions++; }, nullptr);
    // Waits until the server has had the request, yet the completion must not have run, because it
    // runs only on the main loop.
    server.waitForRequests("GetPrices.ashx", 1, 5);
    EXPECT_EQ(completions, 0);
    // Running the main loop is what delivers the completion.
    settle();
    EXPECT_EQ(completions, 1);
}

TEST_F(PKRequestToolTest, AbsentCallbacksAreSimplyNotCalled)
{
    server.reply("A.ashx", FakeServer::Reply::envelope(1, Json::array()));
    // Every callback is null. The first request gets a list, the second a handler with no reply
    // set, and the third a base address that refuses connections.
    PKRequestTool::requestWithURL("A.ashx", {}, ModelClass<JTUserModel>(), nullptr, nullptr);
    PKRequestTool::requestResultCodeWithURL("Missing.ashx", {}, nullptr, nullptr);
    setServerBaseURL("http://127.0.0.1:1/API/");
    PKRequestTool::requestResultCodeWithURL("A.ashx", {}, nullptr, nullptr);
    settle();
    // The requests went out and their answers (a list, a refusal, no
    // connection) landed on nothing.
    EXPECT_EQ(server.count("A.ashx"), 1u);
    EXPECT_EQ(server.count("Missing.ashx"), 1u);
}

TEST_F(PKRequestToolTest, NoParametersPostAnEmptyBody)
{
    server.reply("GetPrices.ashx", FakeServer::Reply::envelope(1, Json::array()));
    listRequest("GetPrices.ashx");
    auto request = server.last("GetPrices.ashx");
    ASSERT_TRUE(request);
    // A request with no parameters is still a POST, with an empty body.
    EXPECT_EQ(request->method, "POST");
    EXPECT_TRUE(request->body.empty());
}

TEST_F(PKRequestToolTest, RecordParamsLeaveOutFieldsWithoutValueAndSendEmptyOnes)
{
    // UserID has a value and UserNickName is set to empty; every other field of the record has no
    // value.
    JTUserModel param;
    param.UserID = "7";
    param.UserNickName = "";
    server.reply("ChangeUserInfo.ashx", FakeServer::Reply::envelope(1, "ok"));
    resultRequest("ChangeUserInfo.ashx", recordToParams(param));
    auto request = server.last("ChangeUserInfo.ashx");
    ASSERT_TRUE(request);
    // Fields without a value are left out of the form; an empty value is still sent.
    EXPECT_EQ(request->form, (std::map<std::string, std::string> { { "UserID", "7" }, { "UserNickName", "" } }));
}

TEST_F(PKRequestToolTest, FormValuesTravelAsUtf8)
{
    server.reply("AddAddress.ashx", FakeServer::Reply::envelope(1, "ok"));
    // Spaces, '&', '=', '+' and Chinese text must arrive unchanged, so they have to be encoded in
    // the form.
    Params params { { "AddressLocationDetail", "上海市 浦东新区 a&b=c+d" }, { "PageNum", "1" } };
    resultRequest("AddAddress.ashx", params);
    auto request = server.last("AddAddress.ashx");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->form, (std::map<std::string, std::string>(params.begin(), params.end())));
}

TEST_F(PKRequestToolTest, LogShowsParametersButNeverAPassword)
{
    server.reply("Login.ashx", FakeServer::Reply::envelope(0, "密码错误"));
    server.reply("ChangePassword.ashx", FakeServer::Reply::envelope(0, "x"));
    listRequest("Login.ashx", { { "UserName", "13800000000" }, { "Password", "secret1" } });
    resultRequest("ChangePassword.ashx", { { "UserID", "7" }, { "OriginalPassword", "secret2" }, { "UserPassword", "secret3" } });

    // The dashes are the prefix list and result requests put before their parameters.
    EXPECT_TRUE(log->contains("--------"));
    // The user name is logged with its middle digits masked.
    EXPECT_TRUE(log->contains("138****0000"));
    EXPECT_FALSE(log->contains("13800000000"));
    // The values of Password, OriginalPassword and UserPassword must never appear in the log.
    for (auto secret : { "secret1", "secret2", "secret3" })
        EXPECT_FALSE(log->contains(secret)) << secret;
    EXPECT_TRUE(log->contains("Password = ***"));
}

TEST_F(PKRequestToolTest, EachOperationWritesItsParametersWithItsOwnPrefix)
{
    server.reply("Log.ashx", FakeServer::Reply::envelope(0, "x"));
    const Params params { { "UserID", "7" } };
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> lines;
    };
    // List and result requests log their parameters after a dashed prefix. Both photo uploads and
    // the weather request log them without it, and the logistics request logs no line at all here.
    std::vector<Case> cases = {
        { "list request", [&] { PKRequestTool::requestWithURL("Log.ashx", params, ModelClass<JTUserModel>(), nullptr, nullptr); },
            { "--------{ UserID = 7 }" } },
        { "result request", [&] { PKRequestTool::requestResultCodeWithURL("Log.ashx", params, nullptr, nullptr); }, { "--------{ UserID = 7 }" } },
        { "photo upload", [&] { PKRequestTool::requestUpdataImageWithURL("Log.ashx", {}, params, nullptr, nullptr); }, { "{ UserID = 7 }" } },
        { "photo upload with records",
            [&] { PKRequestTool::requestUpdataImageWithURL("Log.ashx", {}, params, ModelClass<JTUserModel>(), nullptr, nullptr); },
            { "{ UserID = 7 }" } },
        { "weather", [&] { PKRequestTool::requestWeatherUrl("Log.ashx", params, ModelClass<JTUserModel>(), nullptr, nullptr); },
            { "{ UserID = 7 }" } },
        { "logistics", [&] { PKRequestTool::requestWithLogisticsURL("Log.ashx", params, ModelClass<JTUserModel>(), nullptr, nullptr); },
            {} },
    };
    for (auto& c : cases) {
        // Cleared on every pass, so each case is judged on its own lines.
        log->clear();
        c.send();
        settle();
        EXPECT_EQ(log->lines(), c.lines) << c.name;
    }
}

TEST_F(PKRequestToolTest, PhotoUploadSendsTextPartsThenNumberedJpegParts)
{
    server.reply("AddTempLicense.ashx", FakeServer::Reply::envelope(1, "2016030100001"));
    auto a = picture(1), b = picture(2), c = picture(3);
    // Two text parameters and three distinct pictures.
    auto outcome = upload("AddTempLicense.ashx", { a, b, c }, { { "UserID", "7" }, { "ImageCode", "20160301090507123" } });

    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.result, "2016030100001");
    auto request = server.last("AddTempLicense.ashx");
    ASSERT_TRUE(request);
    // The text parts come first, without file names, followed by one part per picture.
    ASSERT_EQ(request->parts.size(), 5u);
    EXPECT_EQ(request->parts[0].fileName, "");
    EXPECT_EQ(request->parts[1].fileName, "");
    EXPECT_EQ(request->form.at("ImageCode"), "20160301090507123");
    for (int i = 0; i < 3; ++i) {
        auto& part = request->parts[2 + i];
        EXPECT_EQ(part.name, "img");
        // Images are numbered from 1 by their position in the list.
        EXPECT_EQ(part.fileName, std::to_string(i + 1) + "img.png");
        EXPECT_EQ(part.contentType, "image/jpeg");
        ASSERT_GE(part.bytes.size(), 2u);
        // 0xFF 0xD8 are the first two bytes of every JPEG, so the picture was encoded as JPEG.
        EXPECT_EQ(static_cast<unsigned char>(part.bytes[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(part.bytes[1]), 0xD8);
        auto decoded = Image::fromData(part.bytes);
        ASSERT_TRUE(decoded);
        // The part decodes back to a 32-pixel-wide image.
        EXPECT_EQ(decoded->pixelWidth(), 32);
    }
}

TEST_F(PKRequestToolTest, SamePhotoTwiceCarriesTheNumberOfItsFirstPosition)
{
    server.reply("Up.ashx", FakeServer::Reply::envelope(1, "ok"));
    auto a = picture(1), b = picture(2);
    // The same image object appears at positions 1 and 2, followed by b at position 3.
    upload("Up.ashx", { a, a, b });
    auto request = server.last("Up.ashx");
    ASSERT_TRUE(request);
    ASSERT_EQ(request->parts.size(), 3u);
    EXPECT_EQ(request->parts[0].fileName, "1img.png");
    EXPECT_EQ(request->parts[1].fileName, "1img.png");
    // b keeps its own position, 3, so numbers are positions in the list and not a count of
    // distinct images.
    EXPECT_EQ(request->parts[2].fileName, "3img.png");
}

TEST_F(PKRequestToolTest, UploadWithoutPhotosSendsTheTextPartsOnly)
{
    server.reply("Up.ashx", FakeServer::Reply::envelope(1, "ok"));
    upload("Up.ashx", {}, { { "UserID", "7" } });
    auto request = server.last("Up.ashx");
    ASSERT_TRUE(request);
    // Without pictures, the only part is the single text parameter.
    ASSERT_EQ(request->parts.size(), 1u);
    EXPECT_EQ(request->parts[0].name, "UserID");
    EXPECT_EQ(request->parts[0].bytes, "7");
}

TEST_F(PKRequestToolTest, AvatarUploadCompressesHarderAndMapsRecords)
{
    server.reply("Up.ashx", FakeServer::Reply::envelope(1, "ok"));
    auto photo = picture(9);
    upload("Up.ashx", { photo });
    // No parameters, so the picture is part 0 here.
    auto fine = server.last("Up.ashx")->parts.at(0).bytes.size();

    server.reply("ChangeUserIcon.ashx", FakeServer::Reply::envelope(1, Json::array({ { { "UserIcon", "http://x/1.png" } } })));
    auto outcome = std::make_shared<ListOutcome<JTUserModel>>();
    // The avatar form of the upload, which maps records from the reply.
    PKRequestTool::requestUpdataImageWithURL(
        "ChangeUserIcon.ashx", { photo }, { { "UserID", "7" } }, ModelClass<JTUserModel>(),
        [outcome](RecordList<JTUserModel> users, int code) {
            outcome->completions++;
            outcome->records = users;
            outcome->code = code;
        },
        nullptr);
    settle();
    ASSERT_EQ(outcome->completions, 1);
    ASSERT_EQ(outcome->records.size(), 1u);
    EXPECT_EQ(outcome->records[0]->UserIcon, "http://x/1.png");
    // A UserID text part comes first here, so the picture is part 1. The same photo must come out
    // smaller than in the plain upload.
    auto coarse = server.last("ChangeUserIcon.ashx")->parts.at(1).bytes.size();
    EXPECT_LT(coarse, fine);
}

TEST_F(PKRequestToolTest, WeatherReplyDecodesCaretQuotedJson)
{
    // Result is a string that uses '^' where JSON has quotes. Once decoded, the object under
    // "result" is mapped as one record.
    server.reply("Weather.ashx", FakeServer::Reply::envelope(1, R"({^result^:{^UserID^:^42^,^UserName^:^上海^}})"));
    auto outcome = std::make_shared<ListOutcome<JTUserModel>>();
    PKRequestTool::requestWeatherUrl(
        "Weather.ashx", {}, ModelClass<JTUserModel>(),
        [outcome](RecordList<JTUserModel> records, int code) {
            outcome->completions++;
            outcome->records = records;
            outcome->code = code;
        },
        nullptr);
    settle();
    ASSERT_EQ(outcome->records.size(), 1u);
    EXPECT_EQ(outcome->records[0]->UserID, "42");
    EXPECT_EQ(outcome->records[0]->UserName, "上海");
}

TEST_F(PKRequestToolTest, WeatherRefusalGivesNoRecordAndItsErrorIsLoggedAfterTheCallback)
{
    // Code 3 is not success, so the record must not be mapped even though the payload would
    // decode.
    server.reply("Weather.ashx", FakeServer::Reply::envelope(3, R"({^result^:{^UserID^:^42^}})"));
    auto refused = std::make_shared<ListOutcome<JTUserModel>>();
    PKRequestTool::requestWeatherUrl(
        "Weather.ashx", {}, ModelClass<JTUserModel>(),
        [refused](RecordList<JTUserModel> records, int code) {
            refused->completions++;
            refused->records = records;
            refused->code = code;
        },
        nullptr);
    settle();
    EXPECT_EQ(refused->completions, 1);
    EXPECT_EQ(refused->code, 3);
    EXPECT_TRUE(refused->records.empty());

    // A 502 makes the error callback run.
    server.reply("Weather.ashx", FakeServer::Reply::withStatus(502, ""));
    log->clear();
    std::size_t linesAtCallback = 99;
    std::string description;
    PKRequestTool::requestWeatherUrl("Weather.ashx", {}, ModelClass<JTUserModel>(), nullptr, [&](const HttpError& error) {
        // Counts the log lines at the moment the callback runs, to show the error is logged only
        // after it.
        linesAtCallback = log->lines().size();
        description = error.description;
    });
    settle();
    ASSERT_EQ(linesAtCallback, 1u); // the parameters only
    ASSERT_EQ(log->lines().size(), 2u);
    // The line logged after the callback is the error's description.
    EXPECT_EQ(log->lines()[1], description);
}

TEST_F(PKRequestToolTest, LogisticsReplyMapsDataOnlyWhenMessageIsOk)
{
    struct Seen {
        std::string message;
        std::size_t records = 0;
        int status = -1, state = -1;
    };
    // Sends one logistics reply and returns what reached the four-argument callback: the message,
    // the record count, the status and the state.
    auto run = [&](const Json& reply) {
        server.reply("Logistics.ashx", FakeServer::Reply::json(reply));
        auto seen = std::make_shared<Seen>();
        PKRequestTool::requestWithLogisticsURL(
            "Logistics.ashx", {}, ModelClass<JTUserModel>(),
            [seen](std::string message, RecordList<JTUserModel> records, int status, int state) {
                *seen = Seen { message, records.size(), status, state };
            },
            nullptr);
        settle();
        return *seen;
    };
    // The state arrives as the text "3" and reaches the callback as the integer 3.
    auto ok = run({ { "message", "ok" }, { "status", 200 }, { "state", "3" }, { "data", Json::array({ Json::object(), Json::object() }) } });
    EXPECT_EQ(ok.message, "ok");
    EXPECT_EQ(ok.records, 2u);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.state, 3);
    // Any message other than "ok" leaves data unmapped, even when data holds a record.
    auto notOk = run({ { "message", "no" }, { "data", Json::array({ Json::object() }) } });
    EXPECT_EQ(notOk.records, 0u);
}

TEST_F(PKRequestToolTest, ManyRequestsSideBySideEachCompleteOnce)
{
    server.reply("GetCarList.ashx", FakeServer::Reply::envelope(1, Json::array({ Json::object() })));
    int completions = 0;
    // Twenty requests in flight at once, each answered with one record.
    for (int i = 0; i < 20; ++i)
        PKRequestTool::requestWithURL("GetCarList.ashx", { { "UserID", std::to_string(i) } }, ModelClass<JTUserModel>(),
            [&](RecordList<JTUserModel> records, int) { completions += static_cast<int>(records.size()); }, nullptr);
    settle();
    // One record per request adds up to exactly 20 only if every request completed exactly once.
    EXPECT_EQ(completions, 20);
    EXPECT_EQ(server.count("GetCarList.ashx"), 20u);
}

}
