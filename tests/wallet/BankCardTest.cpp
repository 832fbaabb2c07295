// Binding a bank card: the bank menu, the card-number check whenever its
// editing ends, the order of the save checks and the server's answers.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "base/KLAccountTool.h"
#include "payment/JTBankCardManageVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Passes the Luhn test: 16 and 19 digits.
const char* const kCard16 = "4111111111111111";
const char* const kCard19 = "6217850100000000003";

// Binding succeeds by default with the message "绑定成功", which is shown as the success text.
class BankCard : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("BindBankAccount.ashx", Reply::envelope(1, "绑定成功"));
    }

    void prepareApp() override
    {
        seed::storeWalletUser("100");
    }

    std::shared_ptr<JTBankCardManageVC> open()
    {
        auto screen = std::make_shared<JTBankCardManageVC>(Image::named("login_09"));
        // The screen is pushed so that closing it after a successful save leaves another screen on
        // top, which SendsTheCardAndClosesOnSuccess checks.
        navigation_ = showPushed(screen);
        return screen;
    }

    // The bank name row opens the menu and the bank is chosen from it. Advancing the test clock by
    // 1 lets anything the choice schedules run before the test reads the field.
    void chooseBank(const std::string& bank)
    {
        ASSERT_TRUE(tap("银行名称"));
        settle();
        ASSERT_TRUE(tap(bank));
        advance(1);
        settle();
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(BankCard, TheLuhnTest)
{
    // checkCardNo applies only the check-digit test, not the length. An empty number passes
    // because its digit sum of 0 divides by 10, which is why the length check must refuse it.
    const std::pair<const char*, bool> cases[] = {
        { kCard16, true },
        { kCard19, true },
        { "4111111111111112", false }, // wrong check digit
        { "79927398713", true },
        { "79927398710", false },
        { "", true }, // nothing to fail: the length check refuses it
    };
    for (const auto& [number, passes] : cases)
        EXPECT_EQ(JTBankCardManageVC::checkCardNo(number), passes) << number;
}

TEST_F(BankCard, TheCardNumberIsCheckedWhenItsEditingEnds)
{
    // Only the 16- and 19-digit numbers are kept when editing ends. A 17-digit number, a wrong
    // check digit, and an 11-digit number that passes the check are all emptied, with an error
    // message.
    const std::pair<const char*, bool> cases[] = {
        { kCard16, true },
        { kCard19, true },
        { "41111111111111113", false }, // 17 digits
        { "4111111111111112", false },
        { "79927398713", false }, // passes Luhn, wrong length
    };
    for (const auto& [number, kept] : cases) {
        SCOPED_TRACE(number);
        auto screen = open();
        ASSERT_TRUE(type("请输入银行卡号", number));
        endEditing();
        EXPECT_EQ(screen->textBankNo()->text(), kept ? number : "");
        if (kept)
            EXPECT_FALSE(HUD::isVisible());
        else
            EXPECT_EQ(hud().text, "请输入正确的银行卡号");
        startOver();
    }
}

TEST_F(BankCard, TheBankComesFromTheMenuAndAChoiceReplacesTheLast)
{
    auto screen = open();
    // Before any choice, the bank field shows its prompt.
    EXPECT_EQ(title(), "银行卡绑定");
    EXPECT_TRUE(isShown("请选择银行"));
    chooseBank("中国银行");
    EXPECT_EQ(screen->textBankName()->text(), "中国银行");
    chooseBank("中国建设银行");
    EXPECT_EQ(screen->textBankName()->text(), "中国建设银行");
    // Other rows open no menu.
    ASSERT_TRUE(tap("姓名"));
    settle();
    EXPECT_FALSE(isShown("中国工商银行"));
}

struct SaveCase {
    const char* name;
    bool bank;
    const char* number;
    const char* holder;
    const char* message;
};

TEST_F(BankCard, SaveChecksInOrder)
{
    // Each case leaves out one item and fills the rest, so the message names exactly that item and
    // nothing is sent.
    const SaveCase cases[] = {
        { "no bank", false, kCard16, "王小明", "请选择银行" },
        { "no number", true, "", "王小明", "请输入银行卡号" },
        { "no name", true, kCard16, "", "请输入姓名" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open();
        if (c.bank)
            chooseBank("中国农业银行");
        // An empty string skips typing, so the field is never touched.
        if (*c.number) {
            ASSERT_TRUE(type("请输入银行卡号", c.number));
        }
        if (*c.holder) {
            ASSERT_TRUE(type("请输入姓名", c.holder));
        }
        ASSERT_TRUE(tap("保 存"));
        settle();
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(server.count("BindBankAccount.ashx"), 0u);
        startOver();
    }
}

// The wrong number is still being edited when save is tapped. Editing ends first and empties the
// field with the wrong-number message, and then the save check finds no number. The history is
// searched because the final HUD shows only the later message.
TEST_F(BankCard, SavingWhileAWrongNumberIsTypedEmptiesItFirst)
{
    auto screen = open();
    chooseBank("中国银行");
    ASSERT_TRUE(type("请输入姓名", "王小明"));
    ASSERT_TRUE(type("请输入银行卡号", "4111111111111112"));
    ASSERT_TRUE(tap("保 存"));
    settle();
    EXPECT_EQ(screen->textBankNo()->text(), "");
    EXPECT_EQ(hud().text, "请输入银行卡号");
    auto history = HUD::history();
    bool wrongShown = false;
    for (const auto& message : history)
        wrongShown = wrongShown || message.text == "请输入正确的银行卡号";
    EXPECT_TRUE(wrongShown);
    EXPECT_EQ(server.count("BindBankAccount.ashx"), 0u);
}

TEST_F(BankCard, SendsTheCardAndClosesOnSuccess)
{
    auto screen = open();
    chooseBank("中国工商银行");
    ASSERT_TRUE(type("请输入银行卡号", kCard19));
    ASSERT_TRUE(type("请输入姓名", "王小明"));
    ASSERT_TRUE(tap("保 存"));
    settle();
    ASSERT_EQ(server.count("BindBankAccount.ashx"), 1u);
    // The form carries exactly these four fields, with the card number as typed.
    EXPECT_EQ(server.last("BindBankAccount.ashx")->form,
        (std::map<std::string, std::string> { { "UserID", "42" }, { "BankName", "中国工商银行" }, { "CardNo", kCard19 }, { "RealName", "王小明" } }));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "绑定成功");
    // After a successful bind the screen is no longer on top.
    EXPECT_FALSE(topScreenIs<JTBankCardManageVC>());
}

TEST_F(BankCard, ARefusalOrFailureKeepsTheForm)
{
    // A refusal shows the server's own message, while a transport failure shows a fixed text. In
    // both cases the typed card number stays in the form.
    const std::pair<Reply, const char*> cases[] = {
        { Reply::envelope(0, "卡号已绑定"), "卡号已绑定" },
        { Reply::withStatus(500), "绑定银行卡失败" },
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        server.reply("BindBankAccount.ashx", reply);
        auto screen = open();
        chooseBank("中国银行");
        ASSERT_TRUE(type("请输入银行卡号", kCard16));
        ASSERT_TRUE(type("请输入姓名", "王小明"));
        ASSERT_TRUE(tap("保 存"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, message);
        EXPECT_EQ(screen->textBankNo()->text(), kCard16);
        EXPECT_TRUE(topScreenIs<JTBankCardManageVC>());
        startOver();
    }
}

}
