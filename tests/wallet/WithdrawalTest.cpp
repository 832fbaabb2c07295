// The withdrawal request: the bound card loaded once, the 600-yuan cap, the
// balance check and the stored balance lowered by an accepted request.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "base/KLAccountTool.h"
#include "payment/JTWithDrawApplyVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

class Withdrawal : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("GetBankAccount.ashx", Reply::envelope(1, seed::boundBankCards()));
        server.reply("WithDrawApply.ashx", Reply::envelope(1, "申请已提交"));
    }

    void prepareApp() override
    {
        storeBalance("100.00");
    }

    void storeBalance(const std::string& money)
    {
        seed::storeWalletUser(money);
    }

    std::shared_ptr<JTWithDrawApplyVC> open()
    {
        auto screen = std::make_shared<JTWithDrawApplyVC>(Image::named("login_09"));
        navigation_ = showPushed(screen);
        return screen;
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(Withdrawal, ShowsTheBoundCardWithTheLimit)
{
    auto screen = open();
    EXPECT_EQ(title(), "提现申请");
    EXPECT_EQ(server.last("GetBankAccount.ashx")->field("UserID"), "42");
    EXPECT_EQ(screen->dataSource(), (std::vector<std::string> { "不能超过100.00元", "中国银行", "6217850100000000003", "王小明" }));
    for (const char* text : { "提现金额", "不能超过100.00元", "银行名称", "中国银行", "银行卡号", "6217850100000000003", "姓名", "王小明",
             JTWithDrawApplyVC::kHintText, "提 交" })
        EXPECT_TRUE(isShown(text)) << text << "\n" << screenText();
    EXPECT_TRUE(isShown("请输入金额"));
}

TEST_F(Withdrawal, WithoutACardTheFormHasNoRowsAndRefusesToSubmit)
{
    const std::pair<const char*, Reply> cases[] = {
        { "another code", Reply::envelope(0, "no card") },
        { "transport failure", Reply::withStatus(500) },
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.reply("GetBankAccount.ashx", reply);
        auto screen = open();
        EXPECT_TRUE(screen->dataSource().empty());
        EXPECT_FALSE(isShown("请输入金额"));
        if (std::string(name) == "transport failure")
            EXPECT_EQ(hud().text, "获取绑定银行卡信息失败");
        else
            EXPECT_FALSE(HUD::isVisible());
        advance(2);
        ASSERT_TRUE(tap("提 交"));
        EXPECT_EQ(hud().text, "请输入现金");
        EXPECT_EQ(server.count("WithDrawApply.ashx"), 0u);
        startOver();
    }
}

// A user who has bound no card is told what to do instead of being asked
// for an amount there is no field for, and is taken to the card screen;
// back with a card, the form is ready.
TEST_F(Withdrawal, WithNoCardBoundItSaysSoAndOffersToBindOne)
{
    server.reply("GetBankAccount.ashx", Reply::envelope(1, Json::array()));
    auto screen = open();
    settle();
    EXPECT_TRUE(isShown(JTWithDrawApplyVC::kNoCardText));
    ASSERT_TRUE(answerAlert("取消"));
    ASSERT_TRUE(tap("提 交"));
    EXPECT_TRUE(isShown(JTWithDrawApplyVC::kNoCardText));
    EXPECT_NE(hud().text, "请输入现金");
    EXPECT_EQ(server.count("WithDrawApply.ashx"), 0u);
    ASSERT_TRUE(answerAlert(JTWithDrawApplyVC::kBindCardText));
    settle();
    EXPECT_EQ(title(), "银行卡绑定");

    server.reply("GetBankAccount.ashx", Reply::envelope(1, seed::boundBankCards()));
    ASSERT_TRUE(back());
    settle();
    ASSERT_TRUE(topScreenIs<JTWithDrawApplyVC>());
    EXPECT_TRUE(isShown("请输入金额"));
    EXPECT_EQ(screen->dataSource().size(), 4u);
}

// The limit row tells what the submit will accept: the cap, or the balance
// below it.
TEST_F(Withdrawal, TheLimitShownIsTheCapOrTheSmallerBalance)
{
    for (auto [balance, shown] : std::vector<std::pair<const char*, const char*>> {
             { "800.00", "不能超过600.00元" }, { "100.5", "不能超过100.50元" }, { "600", "不能超过600.00元" }, { "0", "不能超过0.00元" } }) {
        SCOPED_TRACE(balance);
        storeBalance(balance);
        open();
        settle();
        EXPECT_TRUE(isShown(shown)) << screenText();
        startOver();
    }
}

struct SubmitCase {
    const char* amount;
    const char* balance;
    const char* message; // the error shown, or null when the request goes out
};

TEST_F(Withdrawal, SubmitChecksTheAmountInOrder)
{
    const SubmitCase cases[] = {
        { "", "100.00", "请输入现金" },
        // Nothing to pay out is no request.
        { "0", "100.00", "请输入现金" },
        { "000", "100.00", "请输入现金" },
        { "101", "100.00", "提现不能超出余额" },
        { "600", "599.99", "提现不能超出余额" },
        // Over the cap while still being typed: emptied, never sent.
        { "601", "1000", "金额不能高于600元" },
        { "99999999999999999999", "1000", "金额不能高于600元" },
        { "100", "100.00", nullptr },
        { "600", "600", nullptr },
        { "1", "0.01a", "提现不能超出余额" }, // a balance that is not an amount is none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " of " + c.balance);
        storeBalance(c.balance);
        auto screen = open();
        auto shownBefore = static_cast<long>(HUD::history().size());
        if (*c.amount) {
            ASSERT_TRUE(type("请输入金额", c.amount));
        }
        ASSERT_TRUE(tap("提 交"));
        settle();
        if (c.message) {
            // The button lies under the keyboard: the user puts it away
            // first, which checks the cap already (and empties the field).
            auto& history = HUD::history();
            bool shown = std::any_of(history.begin() + std::min(shownBefore, static_cast<long>(history.size())), history.end(),
                [&](const HUDMessage& message) { return message.kind == HUDKind::Error && message.text == c.message; });
            EXPECT_TRUE(shown) << c.message;
            EXPECT_EQ(server.count("WithDrawApply.ashx"), 0u);
            EXPECT_TRUE(topScreenIs<JTWithDrawApplyVC>());
        } else {
            ASSERT_EQ(server.count("WithDrawApply.ashx"), 1u);
            EXPECT_EQ(server.last("WithDrawApply.ashx")->form,
                (std::map<std::string, std::string> { { "UserID", "42" }, { "BankName", "中国银行" }, { "CardNo", "6217850100000000003" },
                    { "Money", c.amount }, { "RealName", "王小明" } }));
        }
        startOver();
    }
}

TEST_F(Withdrawal, TheCapHoldsWhenEditingEnds)
{
    storeBalance("1000");
    auto screen = open();
    ASSERT_TRUE(type("请输入金额", "600"));
    endEditing();
    EXPECT_EQ(screen->textMoney()->text(), "600");
    EXPECT_FALSE(HUD::isVisible());
    ASSERT_TRUE(type("600", "601"));
    endEditing();
    EXPECT_EQ(screen->textMoney()->text(), "");
    EXPECT_EQ(hud().text, "金额不能高于600元");
}

// The amount's keyboard is a pad of digits: a value with any other
// character cannot be typed at all, so no part of it reaches the field (50.5
// never becomes 505), and the refusal names the keys the pad lacks.
TEST_F(Withdrawal, TheAmountTakesDigitsOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        { "50.5", "\".\"" },
        { "-50", "\"-\"" },
        { "五十.5元", "\"五十.元\"" },
    };
    auto screen = open();
    ASSERT_TRUE(type("请输入金额", "30"));
    for (const auto& [amount, missing] : cases) {
        SCOPED_TRACE(amount);
        auto typed = driver.type(Query::parse("30"), amount);
        EXPECT_FALSE(typed.ok());
        EXPECT_NE(typed.error.find(std::string("no key for ") + missing), std::string::npos) << typed.error;
        EXPECT_EQ(screen->textMoney()->text(), "30");
    }
    // What the pad can type goes in as typed.
    ASSERT_TRUE(type("30", "505"));
    EXPECT_EQ(screen->textMoney()->text(), "505");
}

TEST_F(Withdrawal, AnAcceptedRequestLowersTheStoredBalanceAndCloses)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "100.00", "30", "70.00" },
        // Exact to the fen where single precision has no fen left.
        { "200000.01", "1", "199999.01" },
        { "16777217.03", "600", "16776617.03" },
    };
    for (const auto& [balance, amount, left] : cases) {
        SCOPED_TRACE(balance);
        storeBalance(balance);
        open();
        ASSERT_TRUE(type("请输入金额", amount));
        ASSERT_TRUE(tap("提 交"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Success);
        EXPECT_EQ(hud().text, "申请已提交");
        EXPECT_EQ(KLAccountTool::GetAccount()->UserWalletMoney.str(), left);
        EXPECT_FALSE(topScreenIs<JTWithDrawApplyVC>());
        startOver();
    }
}

TEST_F(Withdrawal, ARefusalOrFailureKeepsTheFormAndTheBalance)
{
    const std::pair<Reply, const char*> cases[] = {
        { Reply::envelope(0, "余额不足"), "余额不足" },
        { Reply::withStatus(500), "提现申请失败" },
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        server.reply("WithDrawApply.ashx", reply);
        auto screen = open();
        ASSERT_TRUE(type("请输入金额", "30"));
        ASSERT_TRUE(tap("提 交"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, message);
        EXPECT_EQ(screen->textMoney()->text(), "30");
        EXPECT_EQ(KLAccountTool::GetAccount()->UserWalletMoney.str(), "100.00");
        EXPECT_TRUE(topScreenIs<JTWithDrawApplyVC>());
        startOver();
    }
}

TEST_F(Withdrawal, ASecondTapWhileTheRequestIsOutPaysOutOnce)
{
    server.reply("WithDrawApply.ashx", Reply::envelope(0, "余额不足"));
    open();
    ASSERT_TRUE(type("请输入金额", "30"));
    ASSERT_TRUE(tap("提 交"));
    ASSERT_TRUE(tap("提 交"));
    settle();
    ASSERT_EQ(server.count("WithDrawApply.ashx"), 1u);
    EXPECT_EQ(server.last("WithDrawApply.ashx")->field("CardNo"), "6217850100000000003");
    // The card number went to the server, not whole to the log.
    EXPECT_FALSE(log->contains("6217850100000000003"));
    EXPECT_TRUE(log->contains("621************0003"));
    HUD::reset();
    ASSERT_TRUE(tap("提 交"));
    settle();
    EXPECT_EQ(server.count("WithDrawApply.ashx"), 2u);
}

}
