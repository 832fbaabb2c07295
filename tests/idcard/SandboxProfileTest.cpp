// The ID card and profile screens against the local operator server, as the
// program on this machine runs them: what one screen saves, the next one
// loads.

#include "support/app/AppTester.h"

#include "account/JTChangeNickNameVC.h"
#include "account/JTMyIDCardVC.h"
#include "account/JTUserInfoVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "server/OperatorServer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs the screens against the local OperatorServer rather than set replies, signed in as user 1,
// with a PKViewController shown as the root that screens are pushed onto.
class SandboxProfile : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The shared loader is cleared both before the server starts and after it stops, so each
        // test begins and ends with it empty.
        ImageLoader::shared().reset();
        operatorServer.start();
        // The app's requests go to this server's address, known only once it has started.
        setServerBaseURL(operatorServer.baseURL());
        // The scenario's first user.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "1" }, { "UserName", "13800000000" } }));
        navigation = show(std::make_shared<PKViewController>());
    }
    void TearDown() override
    {
        AppTester::TearDown();
        ImageLoader::shared().reset();
        operatorServer.stop();
    }

    template <class Screen>
    std::shared_ptr<Screen> push()
    {
        // Each screen is built with the login_09 back image; settle lets its opening load finish.
        auto screen = std::make_shared<Screen>(Image::named("login_09"));
        navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    server::OperatorServer operatorServer;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(SandboxProfile, ASavedCardComesBackWithItsPhotos)
{
    auto card = push<JTMyIDCardVC>();
    EXPECT_FALSE(card->idCardModel());
    ASSERT_TRUE(type("输入身份证号", "31010119900307123X"));
    // The two photos differ only in width, 740 and 600, which is how the reloaded photos are told
    // apart.
    for (auto [row, width] : { std::pair { "身份证正面", 740 }, std::pair { "身份证背面", 600 } }) {
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(answerSheet("相册"));
        ASSERT_TRUE(pickPhoto(Image::solid(width, 400, Color::rgb(120, 60, 30))));
        settle();
    }
    ASSERT_TRUE(tap("保存"));
    settle();
    EXPECT_EQ(hud().text, "保存成功");
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
    advance(2);

    // A fresh screen loads from the server what the first one saved.
    card = push<JTMyIDCardVC>();
    ASSERT_TRUE(card->idCardModel());
    EXPECT_EQ(card->textIDCard()->text(), "31010119900307123X");
    auto front = card->imgFront()->backgroundImageForState(ControlState::Normal);
    auto back = card->imgBack()->backgroundImageForState(ControlState::Normal);
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->pixelWidth(), 740);
    EXPECT_EQ(back->pixelWidth(), 600);
    EXPECT_FALSE(HUD::isVisible());
}

TEST_F(SandboxProfile, ANewNicknameAndAvatarAreKeptByTheServer)
{
    push<JTUserInfoVC>();
    ASSERT_TRUE(tap("昵称"));
    ASSERT_TRUE(type("请填写昵称", "新昵称"));
    // 保 存, with the space, is the nickname screen's save button.
    ASSERT_TRUE(tap("保 存"));
    settle();
    ASSERT_TRUE(topScreenIs<JTUserInfoVC>());
    EXPECT_EQ(KLAccountTool::GetAccount()->UserNickName.str(), "新昵称");

    ASSERT_TRUE(tap("头像"));
    ASSERT_TRUE(answerSheet("相册"));
    ASSERT_TRUE(pickPhoto(Image::solid(200, 200, Color::rgb(9, 9, 9))));
    settle();
    EXPECT_EQ(hud().text, "头像修改成功");
    auto account = KLAccountTool::GetAccount();
    EXPECT_EQ(account->UserNickName.str(), "新昵称");
    // The stored icon URL must contain the server's avatar path for user 1.
    EXPECT_NE(account->UserIcon.str().find("/pictures/avatar-1-"), std::string::npos) << account->UserIcon.str();
    // The stored account never holds the password.
    EXPECT_FALSE(account->UserPassword.hasValue());
}

}
