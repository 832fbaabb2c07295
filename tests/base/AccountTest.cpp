/*
 * Checks how the signed-in user is stored and refreshed. KLAccountTool::SaveAccount writes the
 * user record under the KLUserSavekey defaults key, and GetAccount reads back a copy that is
 * independent of the store. refreshAccount asks GetUserInfo.ashx for the stored user's ID and
 * replaces the record with the reply's first entry. Reloading UserDefaults stands in for a
 * restart, and settle() lets a refresh's request and callback finish before anything is read.
 * Unreadable or corrupt storage reads as signed out, and a failed refresh keeps the stored record.
 */
#include "support/app/AppFixture.h"

#include "base/KLAccountTool.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace platform;

namespace {

// UserIcon is set to an empty string so the round trip can show that empty stays distinct from
// absent. UserPassword is never set and must come back absent.
std::shared_ptr<JTUserModel> sampleUser()
{
    auto user = std::make_shared<JTUserModel>();
    user->UserID = "7";
    user->UserName = "13800000000";
    user->UserNickName = "小王";
    user->UserWalletMoney = "12.50";
    user->HaveDriveLicense = "0";
    user->UserIcon = ""; // empty, not absent
    auto level = std::make_shared<JTLevelInfoModel>();
    level->LevelName = "金卡会员";
    level->LevelDiscount = "0.9";
    user->LevelInfo = { level };
    return user;
}

// Carries one level with discount 0.8 and no UserWalletMoney, so a refresh shows both the new
// level and the dropped field.
Json userJson(const std::string& id, const std::string& nick)
{
    return { { "UserID", id }, { "UserNickName", nick }, { "LevelInfo", Json::array({ { { "LevelDiscount", "0.8" } } }) } };
}

class AccountTest : public AppFixture { };

TEST_F(AccountTest, FreshInstallIsSignedOut)
{
    EXPECT_EQ(KLAccountTool::GetAccount(), nullptr);
}

TEST_F(AccountTest, SavedAccountComesBackWholeAndSurvivesARestart)
{
    auto user = sampleUser();
    KLAccountTool::SaveAccount(user);

    auto stored = KLAccountTool::GetAccount();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *user);
    EXPECT_TRUE(stored->UserIcon.hasValue());
    EXPECT_FALSE(stored->UserPassword.hasValue());

    // The turn that stored it ends, and a new run reads the defaults file
    // again.
    runOwnWork();
    UserDefaults::standard().reload();
    auto reloaded = KLAccountTool::GetAccount();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(*reloaded, *user);
    ASSERT_TRUE(reloaded->firstLevel());
    EXPECT_EQ(reloaded->firstLevel()->LevelName, "金卡会员");
}

TEST_F(AccountTest, SavingNothingSignsOut)
{
    KLAccountTool::SaveAccount(sampleUser());
    // Saving null clears the account but leaves the key in the defaults.
    KLAccountTool::SaveAccount(nullptr);
    EXPECT_EQ(KLAccountTool::GetAccount(), nullptr);
    EXPECT_TRUE(UserDefaults::standard().hasKey("KLUserSavekey"));
}

TEST_F(AccountTest, ChangingTheReturnedCopyChangesNothingUntilSaved)
{
    KLAccountTool::SaveAccount(sampleUser());
    auto copy = KLAccountTool::GetAccount();
    // Both a top-level field and a field inside a level are changed, showing that the copy shares
    // neither with the store.
    copy->HaveDriveLicense = "1";
    copy->LevelInfo.front()->LevelDiscount = "0.5";
    EXPECT_EQ(KLAccountTool::GetAccount()->HaveDriveLicense, "0");
    EXPECT_EQ(KLAccountTool::GetAccount()->firstLevel()->LevelDiscount, "0.9");
    KLAccountTool::SaveAccount(copy);
    EXPECT_EQ(KLAccountTool::GetAccount()->HaveDriveLicense, "1");
}

TEST_F(AccountTest, UnreadableArchiveReadsAsSignedOut)
{
    // Three values that are not an archive and one empty value, followed by a value of the wrong
    // type under the same key.
    for (std::string bytes : { std::string("garbage"), std::string("{\"format\":1}"), std::string("\xff\xfe\x00", 3), std::string() }) {
        UserDefaults::standard().setData("KLUserSavekey", bytes);
        EXPECT_EQ(KLAccountTool::GetAccount(), nullptr);
    }
    UserDefaults::standard().setString("KLUserSavekey", "not data");
    EXPECT_EQ(KLAccountTool::GetAccount(), nullptr);
}

TEST_F(AccountTest, CorruptDefaultsFileStartsEmpty)
{
    KLAccountTool::SaveAccount(sampleUser());
    // Overwrites the whole defaults file with text that is not JSON. After the reload the defaults
    // start empty, and saving works again.
    std::ofstream(UserDefaults::storageFile(), std::ios::trunc) << "{ not json";
    UserDefaults::standard().reload();
    EXPECT_EQ(KLAccountTool::GetAccount(), nullptr);
    KLAccountTool::SaveAccount(sampleUser());
    EXPECT_TRUE(KLAccountTool::GetAccount());
}

TEST_F(AccountTest, RefreshReplacesTheStoredAccountWithTheFirstRecord)
{
    KLAccountTool::SaveAccount(sampleUser());
    // Two records are returned, and only the first, for ID 7, is kept.
    server.reply("GetUserInfo.ashx", FakeServer::Reply::envelope(1, Json::array({ userJson("7", "新名字"), userJson("9", "别人") })));

    bool done = false;
    KLAccountTool::refreshAccount([&] { done = true; });
    settle();

    EXPECT_TRUE(done);
    auto request = server.last("GetUserInfo.ashx");
    ASSERT_TRUE(request);
    // The request sends only the stored user's ID.
    EXPECT_EQ(request->form, (std::map<std::string, std::string> { { "UserID", "7" } }));
    auto stored = KLAccountTool::GetAccount();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UserNickName, "新名字");
    EXPECT_EQ(stored->firstLevel()->LevelDiscount, "0.8");
    // The whole record is replaced: fields the reply lacks are gone.
    EXPECT_FALSE(stored->UserWalletMoney.hasValue());
}

TEST_F(AccountTest, UserWithoutLevelsHasNoLevelNameNorDiscount)
{
    // No LevelInfo member at all, then members that hold no level record.
    std::vector<std::optional<Json>> cases = { std::nullopt, Json::array(), Json(nullptr), Json("金卡"), Json::array({ "not a record" }) };
    for (auto& levels : cases) {
        Json user = { { "UserID", "7" } };
        if (levels)
            user["LevelInfo"] = *levels;
        // Each shape must give a user with no first level, both straight from JSON and after a
        // save and read back through the store.
        auto record = recordFromJson<JTUserModel>(user);
        EXPECT_EQ(record->firstLevel(), nullptr) << user.dump();
        KLAccountTool::SaveAccount(record);
        ASSERT_TRUE(KLAccountTool::GetAccount()) << user.dump();
        EXPECT_EQ(KLAccountTool::GetAccount()->firstLevel(), nullptr) << user.dump();
    }
}

TEST_F(AccountTest, RefreshWithAnEmptyListSignsOut)
{
    KLAccountTool::SaveAccount(sampleUser());
    // Success with an empty list leaves no first record, which signs the user out.
    server.reply("GetUserInfo.ashx", FakeServer::Reply::envelope(1, Json::array()));
    KLAccountTool::refreshAccount();
    settle();
    EXPECT_EQ(KLAccountTool::GetAccount(), nullptr);
}

TEST_F(AccountTest, FailedRefreshLeavesTheAccountAlone)
{
    // A refusal, an unknown code, a 500 with an empty body, and a non-JSON HTML body. Each must
    // still call back and leave the saved user unchanged.
    std::vector<FakeServer::Reply> failures = {
        FakeServer::Reply::envelope(0, "用户不存在"),
        FakeServer::Reply::envelope(2, Json::array({ userJson("7", "x") })),
        FakeServer::Reply::withStatus(500, ""),
        FakeServer::Reply::raw("not json", "text/html"),
    };
    auto user = sampleUser();
    KLAccountTool::SaveAccount(user);
    for (auto& reply : failures) {
        server.reply("GetUserInfo.ashx", reply);
        bool done = false;
        KLAccountTool::refreshAccount([&] { done = true; });
        settle();
        EXPECT_TRUE(done);
        ASSERT_TRUE(KLAccountTool::GetAccount());
        EXPECT_EQ(*KLAccountTool::GetAccount(), *user);
    }
}

TEST_F(AccountTest, RefreshWithoutAccountSendsNothing)
{
    bool done = false;
    // With no stored user, no request is sent, but the callback still runs.
    KLAccountTool::refreshAccount([&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 0u);
}

}
