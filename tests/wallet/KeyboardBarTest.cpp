// The bar above the number pad of the bank-card and withdrawal forms:
// "取消" empties the field and closes the keyboard, "完成" closes it and
// keeps what was typed.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "base/KLAccountTool.h"
#include "payment/JTBankCardManageVC.h"
#include "payment/JTWithDrawApplyVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Sets up a seeded wallet user, and a bound-card reply for the request the withdrawal form may
// make when it opens.
class KeyboardBar : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        seed::storeWalletUser("100.00");
        server.reply("GetBankAccount.ashx", Reply::envelope(1, seed::boundBankCards()));
    }

public:
    // It is public so the opener lambdas in the test's table, which take the fixture by reference,
    // can call it.
    void open(std::shared_ptr<ViewController> screen)
    {
        showPushed(std::move(screen));
    }
};

TEST_F(KeyboardBar, CancelEmptiesTheFieldAndDoneKeepsIt)
{
    // For each form: how to open its screen and get its number field, the placeholder used to type
    // into it, and a value to type.
    struct Form {
        const char* name;
        std::function<std::shared_ptr<TextField>(KeyboardBar&)> open;
        const char* placeholder;
        const char* value;
    };
    const Form forms[] = {
        { "bank card",
            [](KeyboardBar& test) {
                auto screen = std::make_shared<JTBankCardManageVC>(Image::named("login_09"));
                test.open(screen);
                return screen->textBankNo();
            },
            "请输入银行卡号", "4111111111111111" },
        { "withdrawal",
            [](KeyboardBar& test) {
                auto screen = std::make_shared<JTWithDrawApplyVC>(Image::named("login_09"));
                test.open(screen);
                return screen->textMoney();
            },
            "请输入金额", "50" },
    };
    for (const auto& form : forms) {
        // Each button is tried on a freshly opened screen, so the result of "取消" cannot leak into
        // the "完成" case.
        for (auto* button : { "取消", "完成" }) {
            SCOPED_TRACE(std::string(form.name) + " " + button);
            auto field = form.open(*this);
            ASSERT_TRUE(type(form.placeholder, form.value));
            // Typing focuses the field, which is what brings up the bar before its button is
            // tapped.
            ASSERT_TRUE(field->isFirstResponder());
            ASSERT_TRUE(tap(button));
            settle();
            EXPECT_FALSE(field->isFirstResponder());
            // "取消" must leave the field empty, while "完成" keeps the typed value.
            EXPECT_EQ(field->text(), std::string(button) == "取消" ? "" : form.value);
        }
    }
}

}
