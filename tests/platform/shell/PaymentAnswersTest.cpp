// The user's answer to a payment app, as the terminal's `pay` and the
// desktop window give it: the payment app that waits takes it and the app is
// opened with the URL it returns, from that payment app; an answer that
// cannot be given says why, leaves the payment waiting and opens nothing.

#include "platform/shell/PaymentAnswers.h"

#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The app, told of every URL it is opened with and by whom.
class PaymentReceiver : public ApplicationDelegate {
public:
    bool openURL(const std::string& url, const std::string& source) override
    {
        opened.push_back(url + " from " + source);
        return true;
    }
    std::vector<std::string> opened;
};

class PaymentAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().reset();
        Application::shared().setDelegate(receiver);
        freshPaymentApps();
    }

    void TearDown() override
    {
        WeChatBridge::reset();
        AlipayBridge::reset();
        Application::shared().reset();
    }

    // Both payment apps holding nothing, WeChat installed for the app.
    static void freshPaymentApps()
    {
        WeChatBridge::reset();
        AlipayBridge::reset();
        WeChatBridge::setInstalled(true);
        WeChatBridge::registerApp("wx0123", "carapp");
    }
    static void sendToWeChat() { ASSERT_TRUE(WeChatBridge::sendReq({})); }
    static void sendToAlipay() { AlipayBridge::payOrder("out_trade_no=\"T1\"&sign=\"x\"", "carapp", [](const AlipayBridge::Result&) {}); }

    std::shared_ptr<PaymentReceiver> receiver = std::make_shared<PaymentReceiver>();
};

}

TEST_F(PaymentAnswersTest, TheWaitingPaymentAppTakesTheAnswerAndOpensTheApp)
{
    sendToWeChat();
    EXPECT_EQ(PaymentAnswers::answerWeChat(-2), "");
    EXPECT_FALSE(WeChatBridge::isWaiting());

    sendToAlipay();
    EXPECT_EQ(PaymentAnswers::answerAlipay("9000"), "");
    EXPECT_FALSE(AlipayBridge::hasPaymentInProgress());

    EXPECT_EQ(receiver->opened, (std::vector<std::string> {
                                    WeChatBridge::resultURL(-2) + " from com.tencent.xin",
                                    AlipayBridge::resultURL("9000", "carapp", "T1") + " from com.alipay.iphoneclient",
                                }));
}

TEST_F(PaymentAnswersTest, AnAnswerThatCannotBeGivenOpensNothing)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<std::string()> answer;
        // What still waits afterwards.
        std::function<bool()> waits;
        bool stillWaits;
    };
    const Case cases[] = {
        { "WeChat holds nothing", [] {}, [] { return PaymentAnswers::answerWeChat(0); }, WeChatBridge::isWaiting, false },
        { "Alipay holds nothing", [] {}, [] { return PaymentAnswers::answerAlipay("9000"); }, AlipayBridge::hasPaymentInProgress, false },
        // No status is no answer: the payment stays for the user's real one.
        { "Alipay without a status", sendToAlipay, [] { return PaymentAnswers::answerAlipay(""); }, AlipayBridge::hasPaymentInProgress, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshPaymentApps();
        c.before();
        EXPECT_NE(c.answer(), "");
        EXPECT_EQ(c.waits(), c.stillWaits);
        EXPECT_TRUE(receiver->opened.empty());
    }
}
