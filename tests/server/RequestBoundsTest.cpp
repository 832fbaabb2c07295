// What one request may do to the local operator server: nothing that stops
// it answering the next. Oversized bodies, fields and pictures, compressed
// bodies that inflate beyond the bound, image codes that would become file
// names too long, and changes that cannot be saved are refused, and the next
// request is answered as before. It answers only requests addressed to its
// own names, and keeps passwords only as salted hashes.

#include "ServerSupport.h"

#include "server/OperatorServer.h"
#include "server/Passwords.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <fstream>

using namespace servertest;
using server::OperatorServer;

namespace {

class RequestBounds : public ::testing::Test {
protected:
    RequestBounds()
        : folder(std::filesystem::temp_directory_path() / ("sandbox-bounds-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
    {
    }
    ~RequestBounds() override { std::filesystem::remove_all(folder); }

    std::unique_ptr<OperatorServer> startServer()
    {
        auto server = std::make_unique<OperatorServer>(OperatorServer::defaultScenarioDir(), folder);
        server->start();
        return server;
    }

    // A request that changes the state and must still work: a new user.
    static void expectAnswered(OperatorServer& server, const std::string& phone)
    {
        auto answer = post(server.baseURL() + "Register.ashx", { { "UserName", phone }, { "Password", "secret" } });
        EXPECT_EQ(answer.code(), 1) << answer.body;
    }

    static std::vector<platform::MultipartPart> avatar(const std::string& code, const std::string& picture)
    {
        return { { "UserID", "1", "", "" }, { "ImageCode", code, "", "" }, { "img", picture, "a.jpg", "image/jpeg" } };
    }

    std::string stateText() const { return storedText(folder); }

    static inline int counter = 0;
    std::filesystem::path folder;
};

TEST_F(RequestBounds, FieldsPicturesAndImageCodesOutOfBoundsAreRefusedAndTheNextRequestIsAnswered)
{
    auto server = startServer();
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "rest";
    struct Case {
        const char* name;
        std::vector<platform::MultipartPart> parts;
        const char* refusal; // nullptr: taken
    };
    const Case cases[] = {
        // 300 digits once made a file name too long, and every later save failed.
        { "an image code of 300 digits", avatar(std::string(300, '7'), jpegBytes()), "图片编号有误" },
        { "an image code with a path", avatar("../../etc/1", jpegBytes()), "图片编号有误" },
        { "a picture that is no picture", avatar("20160301101010111", "<html>"), "图片格式有误，请上传JPEG或PNG图片" },
        { "a picture over 10 MB", avatar("20160301101010111", jpegBytes(std::string(10 * 1024 * 1024, 'x'))), "图片不能大于10MB" },
        { "a PNG", avatar("20160301101010112", png), nullptr },
        { "a JPEG", avatar("20160301101010113", jpegBytes()), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = postMultipart(server->baseURL() + "UpdateUserInfo.ashx", c.parts);
        if (c.refusal) {
            EXPECT_EQ(answer.code(), 0) << answer.body;
            EXPECT_EQ(answer.result(), c.refusal);
        } else {
            EXPECT_EQ(answer.code(), 1) << answer.body;
        }
    }
    EXPECT_EQ(storedPictures(folder).size(), 2u);

    const std::string address(1001, 'x');
    std::string chinese;
    for (int i = 0; i < 1000; ++i)
        chinese += "路";
    // A 20 MB form under the sanitizers, on a machine running every test
    // program at once, can take longer than the usual 5 s to send and refuse.
    auto addAddress = [&](const std::string& detail) {
        return post(server->baseURL() + "AddAddress.ashx",
            { { "UserID", "1" }, { "UserName", "王" }, { "Tel", "13900000009" }, { "Location1", "四川省" }, { "Location2", "成都市" },
                { "Location3", "武侯区" }, { "LocationDetail", detail } },
            30);
    };
    EXPECT_EQ(addAddress(address).result(), "详细地址过长，最多1000个字");
    EXPECT_EQ(addAddress(std::string(20 * 1024 * 1024 / 3, 'x')).code(), 0);
    EXPECT_EQ(addAddress(chinese).code(), 1) << "1,000 characters are taken";
    expectAnswered(*server, "13900000020");
    EXPECT_NE(stateText().find("13900000020"), std::string::npos) << "saving still works";
}

// A field past its bound is named in the refusal as the screen the user
// filled it in names it, never by its form key.
TEST_F(RequestBounds, AFieldTooLongIsNamedAsItsScreenNamesIt)
{
    auto server = startServer();
    const std::string tooLong(1001, 'x');
    struct Case {
        const char* handler;
        const char* field;
        const char* refusal;
    };
    const Case cases[] = {
        { "Login.ashx", "UserName", "手机号过长，最多1000个字" },
        { "Login.ashx", "Password", "密码过长，最多1000个字" },
        { "Register.ashx", "UserName", "手机号过长，最多1000个字" },
        { "Register.ashx", "Password", "密码过长，最多1000个字" },
        { "GetMessageCode.ashx", "Mobile", "手机号过长，最多1000个字" },
        { "updatepassword.ashx", "Mobile", "手机号过长，最多1000个字" },
        { "updatepassword.ashx", "Password", "新密码过长，最多1000个字" },
        { "UpdatePassword2.ashx", "OriginalPassword", "原密码过长，最多1000个字" },
        { "UpdatePassword2.ashx", "Password", "新密码过长，最多1000个字" },
        { "UpdateUserInfo.ashx", "NickName", "昵称过长，最多1000个字" },
        { "AddAddress.ashx", "UserName", "收货人过长，最多1000个字" },
        { "UpdateAddress.ashx", "Tel", "联系方式过长，最多1000个字" },
        { "AddAddress.ashx", "Location2", "所在地区过长，最多1000个字" },
        { "UpdateAddress.ashx", "LocationDetail", "详细地址过长，最多1000个字" },
        { "AddAppeal.ashx", "Address", "地点过长，最多1000个字" },
        { "AddAppeal.ashx", "Time", "时间过长，最多1000个字" },
        { "AddAppeal.ashx", "CarNo", "车牌号过长，最多1000个字" },
        { "AddTempLicense.ashx", "Address", "收件地址过长，最多1000个字" },
        { "AddTempLicense.ashx", "IDCardNo", "身份证过长，最多1000个字" },
        { "AddTempLicense.ashx", "UserName", "收货人过长，最多1000个字" },
        { "AddValidateCar.ashx", "Address", "上门地址过长，最多1000个字" },
        { "AddValidateCar.ashx", "CarNo", "车辆过长，最多1000个字" },
        { "AddCar.ashx", "CarNo", "车牌号码过长，最多1000个字" },
        { "UpdateCar.ashx", "CarEngineNo", "发动机号过长，最多1000个字" },
        { "AddCar.ashx", "CarFrameNo", "车架号过长，最多1000个字" },
        { "AddCar.ashx", "CarType", "车辆类型过长，最多1000个字" },
        { "AddDriveLicense.ashx", "LicenseName", "姓名过长，最多1000个字" },
        { "AddDriveLicense.ashx", "LicenseNo", "证号过长，最多1000个字" },
        { "UpdateDLicense.ashx", "LicenseNo", "行驶证号过长，最多1000个字" },
        { "AddInsurance.ashx", "CarNo", "车牌号过长，最多1000个字" },
        { "AddIDCard.ashx", "CardNo", "身份证号过长，最多1000个字" },
        { "BindBankAccount.ashx", "BankName", "银行名称过长，最多1000个字" },
        { "BindBankAccount.ashx", "CardNo", "银行卡号过长，最多1000个字" },
        { "BindBankAccount.ashx", "RealName", "姓名过长，最多1000个字" },
        { "WithDrawApply.ashx", "Money", "提现金额过长，最多1000个字" },
        // The handler's name as any client spells it.
        { "addappeal.ashx", "Address", "地点过长，最多1000个字" },
        // What no screen lets a user fill in.
        { "GetCarList.ashx", "UserID", "提交的内容过长" },
        { "AddAppeal.ashx", "Remark", "提交的内容过长" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.field);
        platform::Params form { { c.field, tooLong } };
        form.emplace("UserID", "1");
        auto answer = post(server->baseURL() + c.handler, form);
        EXPECT_EQ(answer.code(), 0) << answer.body;
        EXPECT_EQ(answer.result(), c.refusal);
    }
    auto violations = post(server->baseURL() + "GenerateTrafficOrder.ashx", { { "UserID", "1" }, { "Data", std::string(100'001, ' ') } });
    EXPECT_EQ(violations.result(), "所选违章记录过多，请分次下单");
    auto name = post(server->baseURL() + "AddAppeal.ashx", { { std::string(1001, 'k'), "1" } });
    EXPECT_EQ(name.result(), "提交的内容过长");
}

// An uploaded picture is served as what its bytes are, whatever type its
// uploader named: never as a page or a script of this server's origin.
TEST_F(RequestBounds, AnUploadedPictureIsServedAsItsBytesAreAndNeverSniffed)
{
    auto server = startServer();
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "<html><script>alert(1)</script>";
    struct Case {
        const char* claimed;
        std::string bytes;
        const char* served;
    };
    const Case cases[] = {
        { "text/html", jpegBytes("<html><script>alert(1)</script>"), "image/jpeg" },
        { "image/svg+xml", jpegBytes("<svg onload=alert(1)>"), "image/jpeg" },
        { "application/javascript", png, "image/png" },
        { "image/jpeg", png, "image/png" },
        { "", jpegBytes(), "image/jpeg" },
    };
    int code = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        std::vector<platform::MultipartPart> parts { { "UserID", "1", "", "" }, { "ImageCode", std::to_string(code++), "", "" },
            { "img", c.bytes, "a.html", c.claimed } };
        auto uploaded = postMultipart(server->baseURL() + "UpdateUserInfo.ashx", parts);
        ASSERT_EQ(uploaded.code(), 1) << uploaded.body;
        auto address = post(server->baseURL() + "GetUserInfo.ashx", { { "UserID", "1" } }).result().at(0).at("UserIcon").get<std::string>();
        httplib::Client client("127.0.0.1", server->port());
        auto served = client.Get(address.substr(server->origin().size()).c_str());
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        EXPECT_EQ(served->get_header_value("Content-Type"), c.served);
        EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(served->body, c.bytes);
    }
}

TEST_F(RequestBounds, BodiesThatAreOrInflateTooBigAreRefusedAndTheNextRequestIsAnswered)
{
    auto server = startServer();
    const std::string big = "UserID=1&LocationDetail=" + std::string(17 * 1024 * 1024, 'x');
    auto tooBig = postRaw(server->port(), "/API/AddAddress.ashx", big, "application/x-www-form-urlencoded");
    EXPECT_TRUE(tooBig.status == 0 || tooBig.status == 413) << tooBig.status;
    expectAnswered(*server, "13900000021");

    // 40 MB of nothing, some 40 KB once compressed.
    std::string bomb;
    httplib::detail::gzip_compressor compressor;
    const std::string zeros(1024 * 1024, '0');
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(compressor.compress(zeros.data(), zeros.size(), i == 39, [&](const char* data, std::size_t length) {
            bomb.append(data, length);
            return true;
        }));
    }
    ASSERT_LT(bomb.size(), 1024u * 1024u);
    for (const char* path : { "/API/Register.ashx", "/pay/unifiedorder", "/pay/notify" }) {
        SCOPED_TRACE(path);
        auto inflated = postRaw(server->port(), path, bomb, "application/x-www-form-urlencoded", { { "Content-Encoding", "gzip" } });
        EXPECT_TRUE(inflated.status == 0 || inflated.status == 413) << inflated.status;
    }
    expectAnswered(*server, "13900000022");

    // A compressed body within the bound is read as any other.
    std::string form;
    httplib::detail::gzip_compressor small;
    const std::string fields = "UserName=13900000023&Password=secret";
    small.compress(fields.data(), fields.size(), true, [&](const char* data, std::size_t length) {
        form.append(data, length);
        return true;
    });
    auto compressed = postRaw(server->port(), "/API/Register.ashx", form, "application/x-www-form-urlencoded", { { "Content-Encoding", "gzip" } });
    EXPECT_EQ(compressed.code(), 1) << compressed.body;
}

TEST_F(RequestBounds, AChangeThatCannotBeSavedIsUndoneReadsGoOnAndTheServerSavesAgainOnceItCan)
{
    auto server = startServer();
    // The disk is full: the state cannot grow by the picture's pages.
    server->limitStateSize(0);
    auto avatarWithName = [&](const std::string& nickName) {
        auto parts = avatar("20160301101010111", jpegBytes(std::string(200 * 1024, 'p')));
        parts.push_back({ "NickName", nickName, "", "" });
        return postMultipart(server->baseURL() + "UpdateUserInfo.ashx", parts);
    };
    auto failed = avatarWithName("满了");
    EXPECT_EQ(failed.code(), 0) << failed.body;
    // Told as such, in words for the user: no path, no library's words.
    EXPECT_EQ(failed.result(), "服务器存储空间不足，暂时不能保存，请稍后再试");
    // Reads are answered as ever, the WeChat Pay service's included.
    for (const char* handler : { "GetUserInfo.ashx", "GetWalletList.ashx", "GetPrices.ashx", "GetCarList.ashx" }) {
        auto read = post(server->baseURL() + handler, { { "UserID", "1" }, { "PageNum", "1" } });
        EXPECT_EQ(read.code(), 1) << handler << ": " << read.body;
    }
    // Not half done: neither the name nor the picture was kept.
    auto user = post(server->baseURL() + "GetUserInfo.ashx", { { "UserID", "1" } }).result().at(0);
    EXPECT_NE(user.at("UserNickName"), "满了");
    EXPECT_EQ(stateText().find("满了"), std::string::npos);

    server->limitStateSize(1024 * 1024 * 1024);
    EXPECT_EQ(avatarWithName("有空了").code(), 1);
    expectAnswered(*server, "13900000024");
    EXPECT_NE(stateText().find("有空了"), std::string::npos);

    // A disk that takes no write at all: the smallest change is refused too.
    server->setStateWritable(false);
    auto small = post(server->baseURL() + "UpdateUserInfo.ashx", { { "UserID", "1" }, { "NickName", "小" } });
    EXPECT_EQ(small.result(), "服务器暂时不能保存，请稍后再试");
    EXPECT_EQ(post(server->baseURL() + "GetUserInfo.ashx", { { "UserID", "1" } }).result().at(0).at("UserNickName"), "有空了");
    server->setStateWritable(true);
    EXPECT_EQ(post(server->baseURL() + "UpdateUserInfo.ashx", { { "UserID", "1" }, { "NickName", "小" } }).code(), 1);
}

TEST_F(RequestBounds, OnlyRequestsAddressedToTheServersOwnNamesAreAnswered)
{
    auto server = startServer();
    auto port = std::to_string(server->port());
    struct Case {
        std::string host;
        bool answered;
    };
    const Case cases[] = {
        { "127.0.0.1:" + port, true },
        { "127.0.0.1", true },
        { "localhost:" + port, true },
        { "LOCALHOST", true },
        { "attacker.example:" + port, false },
        { "attacker.example", false },
        { "127.0.0.1.attacker.example", false },
        { "localhost:80:80", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        auto answer = postRaw(server->port(), "/API/GetPrices.ashx", "", "application/x-www-form-urlencoded", { { "Host", c.host } });
        EXPECT_EQ(answer.status, c.answered ? 200 : 403);
        EXPECT_EQ(answer.code(), c.answered ? 1 : 0) << answer.body;
    }
}

TEST_F(RequestBounds, PasswordsAreKeptOnlyAsSaltedHashesAndAClearOneIsRewrittenOnce)
{
    {
        auto server = startServer();
        expectAnswered(*server, "13900000025");
    }
    // The seed's clear password never reaches the state file.
    EXPECT_EQ(stateText().find("\"123456\""), std::string::npos);
    EXPECT_EQ(stateText().find("\"secret\""), std::string::npos);

    // A state written by an older server, with a password in clear, in a
    // folder of its own.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Json older = { { "users",
                       { { { "UserID", "1" }, { "UserName", "13800000000" }, { "UserPassword", "123456" } },
                           { { "UserID", "2" }, { "UserName", "13900000025" }, { "UserPassword", "clear-secret" } } } },
        { "cars", Json::array() }, { "collections", Json::object() }, { "counters", Json::object() } };
    std::ofstream(folder / "state.json") << older.dump();

    auto server = startServer();
    EXPECT_EQ(stateText().find("clear-secret"), std::string::npos) << "taken over hashed";
    auto login = [&](const std::string& phone, const std::string& password) {
        return post(server->baseURL() + "Login.ashx", { { "UserName", phone }, { "Password", password } }).code();
    };
    EXPECT_EQ(login("13900000025", "clear-secret"), 1);
    EXPECT_EQ(login("13900000025", "secret"), 0);
    EXPECT_EQ(login("13800000000", "123456"), 1);
    EXPECT_EQ(login("13800000000", "1234567"), 0);

    // Two users with one password keep two different hashes.
    auto first = server::Passwords::hashed("same");
    auto second = server::Passwords::hashed("same");
    EXPECT_NE(first, second);
    EXPECT_TRUE(server::Passwords::matches(first, "same"));
    EXPECT_TRUE(server::Passwords::matches(second, "same"));
    EXPECT_FALSE(server::Passwords::matches(first, "Same"));
}

}
