/*
 * Exercises the in-memory payment and device bridges: WeChat URL handling and pay requests,
 * Alipay's routing of results to a payment in progress, and push and map calls that are only
 * recorded. Every bridge keeps static state, so the fixture resets all four before each test.
 * Within a test, the order of calls matters: registration and the installed flag decide whether
 * later URLs and requests are taken. Results come back either through a delegate that records each
 * response or through the callback given to payOrder.
 */
#include "platform/device/MapManager.h"
#include "platform/device/PushService.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Keeps every response in arrival order, so a test can check the latest one and the total count.
struct RecordingDelegate : WeChatApiDelegate {
    std::vector<WeChatBaseResp> responses;
    void onResp(const WeChatBaseResp& response) override { responses.push_back(response); }
};

class BridgesTest : public testing::Test {
protected:
    // Clears each bridge's static registrations, sent requests, held payments and flags, so
    // nothing from one test reaches the next.
    void SetUp() override
    {
        WeChatBridge::reset();
        AlipayBridge::reset();
        PushService::reset();
        MapManager::reset();
    }
};

}

TEST_F(BridgesTest, WeChatPayResultURLBecomesAPayResponse)
{
    WeChatBridge::registerApp("wx0123456789abcdef", "payWinxin");
    auto delegate = std::make_shared<RecordingDelegate>();
    // Each code goes out through resultURL and comes back as a Pay response carrying the same
    // errCode. Four codes give exactly four responses.
    for (int code : { 0, -1, -2, -5 }) {
        EXPECT_TRUE(WeChatBridge::handleOpenURL(WeChatBridge::resultURL(code), delegate));
        ASSERT_FALSE(delegate->responses.empty());
        EXPECT_EQ(delegate->responses.back().type, WeChatBaseResp::Type::Pay);
        EXPECT_EQ(delegate->responses.back().errCode, code);
    }
    EXPECT_EQ(delegate->responses.size(), 4u);
}

TEST_F(BridgesTest, WeChatIgnoresURLsOfOtherApps)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    // Before any registration even a pay-shaped URL is refused.
    EXPECT_FALSE(WeChatBridge::handleOpenURL("wx0123://pay/?ret=0", delegate)) << "nothing registered yet";
    WeChatBridge::registerApp("wx0123", "payWinxin");
    // A URL with another scheme is refused after registering. The oauth URL under the registered
    // id is taken (true) but gives the delegate no response.
    EXPECT_FALSE(WeChatBridge::handleOpenURL("zudozizaraVI://safepay/?resultStatus=9000", delegate));
    EXPECT_TRUE(WeChatBridge::handleOpenURL("wx0123://oauth?code=1", delegate));
    EXPECT_TRUE(delegate->responses.empty());
    // It was shown every one of them, taken or not.
    EXPECT_EQ(WeChatBridge::handledURLs(), (std::vector<std::string> { "wx0123://pay/?ret=0", "zudozizaraVI://safepay/?resultStatus=9000", "wx0123://oauth?code=1" }));
    WeChatBridge::reset();
    // reset also empties the list of URLs the bridge was shown.
    EXPECT_TRUE(WeChatBridge::handledURLs().empty());
}

TEST_F(BridgesTest, WeChatPayRequestNeedsTheAppAndARegisteredId)
{
    WeChatPayReq request;
    request.prepayId = "wx201";
    // The request fails with nothing registered and fails again while the app is marked not
    // installed. Only the third call succeeds, and only that one is recorded.
    EXPECT_FALSE(WeChatBridge::sendReq(request));
    WeChatBridge::registerApp("wx0123", "payWinxin");
    WeChatBridge::setInstalled(false);
    EXPECT_FALSE(WeChatBridge::sendReq(request));
    WeChatBridge::setInstalled(true);
    EXPECT_TRUE(WeChatBridge::sendReq(request));
    ASSERT_EQ(WeChatBridge::sentRequests().size(), 1u);
    EXPECT_EQ(WeChatBridge::sentRequests()[0].prepayId, "wx201");
}

TEST_F(BridgesTest, AlipayResultGoesToThePaymentInProgressOnce)
{
    std::vector<std::string> paid, fallback;
    // The callback given here belongs to the payment in progress. The first result URL goes to it
    // rather than to the fallback, and that ends the payment, so the 6001 URL that follows reaches
    // the fallback instead.
    AlipayBridge::payOrder("partner=\"1\"&sign=\"x\"", "zudozizaraVI",
        [&](const AlipayBridge::Result& r) { paid.push_back(r.at("resultStatus")); });
    EXPECT_TRUE(AlipayBridge::hasPaymentInProgress());
    std::string url = AlipayBridge::resultURL("9000");
    // The result URL starts with the scheme passed to payOrder, checked as a prefix via rfind at
    // position 0.
    EXPECT_EQ(url.rfind("zudozizaraVI://safepay/", 0), 0u) << url;
    auto toFallback = [&](const AlipayBridge::Result& r) { fallback.push_back(r.at("resultStatus")); };
    AlipayBridge::processOrderWithPaymentResult(url, toFallback);
    AlipayBridge::processOrderWithPaymentResult(AlipayBridge::resultURL("6001"), toFallback);
    EXPECT_EQ(paid, std::vector<std::string> { "9000" });
    EXPECT_EQ(fallback, std::vector<std::string> { "6001" });
    EXPECT_EQ(AlipayBridge::orders().size(), 1u);
}

// The WeChat app played in memory holds the request it was sent until its
// user answers it, once; a result URL, which any app may open, answers
// nothing it holds.
TEST_F(BridgesTest, WeChatAnswersTheRequestItHoldsOnce)
{
    WeChatBridge::registerApp("wx0123456789abcdef", "payWinxin");
    auto delegate = std::make_shared<RecordingDelegate>();
    WeChatPayReq first;
    first.prepayId = "wx1";
    ASSERT_TRUE(WeChatBridge::sendReq(first));
    EXPECT_TRUE(WeChatBridge::handleOpenURL(WeChatBridge::resultURL(0), delegate));
    EXPECT_TRUE(WeChatBridge::isWaiting());
    EXPECT_EQ(WeChatBridge::waitingPrepayId(), "wx1");
    // Answering returns the same URL as resultURL(-2) and releases the held request, so a second
    // answer finds nothing and reports an error.
    EXPECT_EQ(WeChatBridge::answer(-2).url, WeChatBridge::resultURL(-2));
    EXPECT_FALSE(WeChatBridge::isWaiting());
    auto again = WeChatBridge::answer(0);
    EXPECT_TRUE(again.url.empty());
    EXPECT_NE(again.error, "") << "answered already";
}

TEST_F(BridgesTest, PushClientAndMapManagerRecordWhatTheyAreTold)
{
    // The two flags are ORed into one int, and registeredTypes returns that combined value,
    // checked as 5 below.
    PushService::registerForRemoteNotificationTypes(
        static_cast<int>(NotificationType::Badge) | static_cast<int>(NotificationType::Alert));
    PushService::setup({}, "0123456789abcdef01234567", "Publish channel", false);
    PushService::registerDeviceToken("token");
    PushService::handleRemoteNotification({ { "aps", "hello" } });
    EXPECT_EQ(PushService::registeredTypes(), 5);
    EXPECT_EQ(PushService::setupGiven().channel, "Publish channel");
    EXPECT_FALSE(PushService::setupGiven().isProduction);
    EXPECT_EQ(PushService::deviceToken(), "token");
    EXPECT_EQ(PushService::notifications().size(), 1u);

    MapManager manager;
    EXPECT_TRUE(manager.start("key", {}));
    // setStartAnswer is static and changes what start returns for the same manager on its next
    // call. SetUp's reset clears it for later tests.
    MapManager::setStartAnswer(false);
    EXPECT_FALSE(manager.start("key", {}));
    MapManager::willBackGround();
    EXPECT_TRUE(MapManager::isInBackground());
    MapManager::didForeGround();
    EXPECT_FALSE(MapManager::isInBackground());
}
