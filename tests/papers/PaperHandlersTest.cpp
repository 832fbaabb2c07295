// The local operator server's licence and insurance-paper handlers: paging,
// owners kept apart, photos stored and served, and the refusals.

#include "server/HandlerRegistry.h"
#include "server/PaperHandlers.h"
#include "server/ScenarioState.h"

#include <gtest/gtest.h>

using server::HandlerRegistry;
using server::HandlerRequest;
namespace PaperHandlers = server::PaperHandlers;
using server::ScenarioState;
using server::Json;
using server::UploadedFile;

namespace {

// A photo as the server keeps one: the bytes begin as a JPEG's do.
const std::string kPaperPhoto = std::string("\xFF\xD8\xFF\xE0", 4) + "JPEGBYTES";

class PaperHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PaperHandlers::registerHandlers(registry);
        state.origin = "http://127.0.0.1:9";
        state.users().append(Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "HaveDLicense", "0" } });
        state.users().append(Json { { "UserID", "43" }, { "UserName", "13900000000" } });
    }

    server::Reply call(const std::string& handler, std::map<std::string, std::string> form, bool withPhoto = false)
    {
        HandlerRequest request;
        request.handler = handler;
        request.form = std::move(form);
        request.origin = "http://127.0.0.1:9";
        if (withPhoto)
            request.files.push_back(UploadedFile { "img", "photo.jpg", "image/jpeg", kPaperPhoto });
        auto found = registry.find(handler);
        EXPECT_TRUE(found) << handler;
        return found ? (*found)(state, request) : server::Reply {};
    }

    HandlerRegistry registry;
    ScenarioState state;
};

struct KindCase {
    const char* suffix;
    const char* idKey;
    const char* textParam;
    const char* textKey;
    const char* picKey;
};

const KindCase kKinds[] = {
    { "DLicense", "DLicenseID", "LicenseNo", "DLicenseNo", "DLicensePic" },
    { "Insurance", "InsuranceID", "CarNo", "InsuranceCarNo", "InsurancePic" },
};

TEST_F(PaperHandlersTest, AddPageUpdateAndDeleteEachKind)
{
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.suffix);
        std::string get = std::string("Get") + k.suffix + ".ashx";
        std::string add = std::string("Add") + k.suffix + ".ashx";
        std::string update = std::string("Update") + k.suffix + ".ashx";
        std::string del = std::string("Delete") + k.suffix + ".ashx";

        EXPECT_EQ(call(add, { { "UserID", "42" }, { k.textParam, "A1" }, { "ImageCode", "20160301090507123" } }).result, "请上传图片");
        for (int i = 0; i < PaperHandlers::kPageSize + 1; ++i)
            ASSERT_EQ(call(add, { { "UserID", "42" }, { k.textParam, "N" + std::to_string(i) }, { "ImageCode", "2016030109050" + std::to_string(7000 + i) } }, true).code, 1);
        ASSERT_EQ(call(add, { { "UserID", "43" }, { k.textParam, "other" }, { "ImageCode", "20160301090507999" } }, true).code, 1);

        auto first = call(get, { { "UserID", "42" }, { "PageNum", "1" } });
        ASSERT_EQ(first.code, 1);
        ASSERT_EQ(first.result.size(), static_cast<std::size_t>(PaperHandlers::kPageSize));
        EXPECT_EQ(first.result[0][k.textKey], "N0");
        auto second = call(get, { { "UserID", "42" }, { "PageNum", "2" } });
        ASSERT_EQ(second.result.size(), 1u);
        EXPECT_EQ(call(get, { { "UserID", "42" }, { "PageNum", "3" } }).result, Json::array());
        EXPECT_EQ(call(get, { { "UserID", "42" }, { "PageNum", "0" } }).code, 0);

        // The photo is served back at the record's address.
        std::string pic = first.result[0][k.picKey];
        auto path = pic.substr(std::string("http://127.0.0.1:9/").size());
        auto file = state.file(path);
        ASSERT_TRUE(file) << pic;
        EXPECT_EQ(file->first, kPaperPhoto);

        // A change without a photo keeps the stored one.
        std::string id = first.result[0][k.idKey];
        ASSERT_EQ(call(update, { { "UserID", "42" }, { k.idKey, id }, { k.textParam, "changed" } }).code, 1);
        auto changed = call(get, { { "UserID", "42" }, { "PageNum", "1" } }).result[0];
        EXPECT_EQ(changed[k.textKey], "changed");
        EXPECT_EQ(changed[k.picKey], pic);

        // Another user's record is not there for this one.
        std::string otherID = call(get, { { "UserID", "43" }, { "PageNum", "1" } }).result[0][k.idKey];
        EXPECT_EQ(call(del, { { "UserID", "42" }, { k.idKey, otherID } }).code, 0);
        EXPECT_EQ(call(update, { { "UserID", "42" }, { k.idKey, otherID }, { k.textParam, "x" } }).code, 0);
        EXPECT_EQ(call(del, { { "UserID", "42" }, { k.idKey, id } }).code, 1);
        EXPECT_EQ(call(del, { { "UserID", "42" }, { k.idKey, id } }).code, 0);
        EXPECT_EQ(call(get, { { "UserID", "42" }, { "PageNum", "1" } }).result[0][k.textKey], "N1");
    }
    // Only a vehicle licence marks the user.
    EXPECT_EQ(state.users().list()[0]["HaveDLicense"], "1");
}

TEST_F(PaperHandlersTest, RefusesUnknownUsersAndEmptyTexts)
{
    EXPECT_EQ(call("GetDLicense.ashx", { { "UserID", "99" }, { "PageNum", "1" } }).result, "用户不存在，请退出后重新登录");
    EXPECT_EQ(call("AddDLicense.ashx", { { "UserID", "42" }, { "ImageCode", "20160301090507123" } }, true).result, "请输入证号");
    EXPECT_EQ(call("AddInsurance.ashx", { { "UserID", "42" }, { "ImageCode", "20160301090507123" } }, true).result, "车牌号");
    EXPECT_EQ(call("AddInsurance.ashx", { { "UserID", "42" }, { "CarNo", "沪A12345" } }, true).result, "缺少图片编号");
    EXPECT_EQ(state.users().list()[0]["HaveDLicense"], "0");
}

}
