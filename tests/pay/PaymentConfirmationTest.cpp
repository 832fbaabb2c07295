// Which payment successes tell the server an order is paid (PayProcess.ashx).
// The payment apps return to this app through URLs that any app could open,
// so a success counts only as the answer to the order a screen handed over:
// once, from the payment app it went to, with the method it was paid with.
// The app, not the screen, keeps the payment until the server confirmed it:
// after the screen is gone, across a restart, and through failed
// confirmations, which are sent again.

#include "PayTestSupport.h"
#include "support/DamagedFiles.h"
#include "support/app/AppTester.h"
#include "support/app/CarappRun.h"
#include "support/app/SeedData.h"

#include "app/AppDelegate.h"
#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "payment/JTGoTopUpVC.h"
#include "payment/KMGoToPayVC.h"
#include "payment/KMPayment.h"
#include "payment/PaymentHandOver.h"
#include "payment/JTMyOrderVC.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/Files.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

const std::string kAppId = AppDelegate::kWeChatAppId;
const std::string kWeChatSuccess = kAppId + "://pay/?returnKey=&ret=0";
const std::string kAlipaySuccess = "zudozizaraVI://safepay/?resultStatus=9000&memo=&result=";

// Each payment app: its row, the success it returns with, the method its
// confirmation names and what the user is told once it is confirmed.
struct ConfirmedApp {
    const char* name;
    int row;
    std::string success;
    const char* payMethod;
    const char* message;
};
const ConfirmedApp kConfirmedApps[] = {
    { "Alipay", KMGoToPayVC::AlipayRow, kAlipaySuccess, "1", "支付成功" },
    { "WeChat Pay", KMGoToPayVC::WeChatRow, kWeChatSuccess, "2", "支付结果: 成功!" },
};

class PaymentConfirmation : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("unifiedorder",
            Reply::raw(paytest::unifiedOrderReply({ { "return_code", "SUCCESS" }, { "result_code", "SUCCESS" },
                                                      { "prepay_id", "wx201612121" }, { "appid", kAppId }, { "mch_id", "8450617293" } },
                           KMPayment::kWeChatApiKey),
                "text/xml"));
        server.reply("PayProcess.ashx", Reply::envelope(1, ""));
        seed::storeWalletUser("1");
        // The application delegate receives the URLs the payment apps return
        // with, as on the phone; the home screen is not needed here.
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        WeChatBridge::registerApp(kAppId, AppDelegate::kWeChatDescription);
        navigation_ = show(std::make_shared<PKViewController>());
    }
    // The merchant's key and WeChat Pay's address, as the program's options
    // give them, again after every restart.
    void setUpProcess() override
    {
        AppTester::setUpProcess();
        KMPayment::setAlipayMerchant({ "2088307153180362", "pay@quelvo.com", paytest::merchantKey().pkcs8Base64 });
        payRequsestHandler::setUnifiedOrderURL(server.baseURL() + "unifiedorder");
    }

    std::shared_ptr<KMGoToPayVC> openPayment(const std::string& orderNo = "T88", std::int64_t yuan = 8)
    {
        auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
        pay->setAllPrice(Money::fromYuan(yuan));
        pay->setOrderNo(orderNo);
        pay->setCategoryID("2");
        navigation_->pushViewController(pay, false);
        settle();
        return pay;
    }

    void payWith(KMGoToPayVC& pay, int row)
    {
        paytest::chooseMethod(*this, pay, row);
        ASSERT_TRUE(tap("立即支付"));
        settle();
    }

    // The payment app whose result `url` looks like opens this app with it,
    // through the older hand-over; `source` names another app.
    void returnWith(const std::string& url, std::string source = {})
    {
        if (source.empty())
            source = url.find("://safepay") != std::string::npos ? AlipayBridge::kSourceApplication : WeChatBridge::kSourceApplication;
        Application::shared().deliverURL(url, source);
        settle();
    }

    std::size_t confirmations() const { return server.count("PayProcess.ashx"); }

    // The fields of the last confirmation the server received.
    std::map<std::string, std::string> lastConfirmation() const
    {
        auto sent = server.last("PayProcess.ashx");
        return sent ? sent->form : std::map<std::string, std::string> {};
    }
    // A confirmation of the user 42's payment.
    static std::map<std::string, std::string> confirmationOf(const std::string& payMethod, const std::string& orderNo, const std::string& categoryID)
    {
        return { { "UserID", "42" }, { "PayMethod", payMethod }, { "OrderNo", orderNo }, { "CategoryID", categoryID } };
    }

    static bool wasShown(const std::string& text)
    {
        const auto& history = HUD::history();
        return std::any_of(history.begin(), history.end(), [&text](const HUDMessage& m) { return m.text == text; });
    }
    static bool successWasShown() { return wasShown("支付成功") || wasShown("支付结果: 成功!"); }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(PaymentConfirmation, EachPaymentAppsSuccessConfirmsItsHandOverOnceWithItsMethod)
{
    for (const auto& c : kConfirmedApps) {
        SCOPED_TRACE(c.name);
        server.clear();
        auto pay = openPayment();
        payWith(*pay, c.row);
        // Choosing the balance afterwards must not have the wallet pay too.
        paytest::chooseMethod(*this, *pay, KMGoToPayVC::BalanceRow);
        returnWith(c.success);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(lastConfirmation(), confirmationOf(c.payMethod, "T88", "2"));

        // The same success again is a replay: nothing is shown or sent.
        HUD::reset();
        returnWith(c.success);
        EXPECT_EQ(confirmations(), 1u);
        EXPECT_FALSE(hud().visible);
    }
}

TEST_F(PaymentConfirmation, ASuccessWithNothingHandedOverConfirmsNothing)
{
    struct Case {
        const char* name;
        std::function<void(KMGoToPayVC&)> before;
        std::string success;
    };
    const Case cases[] = {
        { "a screen that never paid", [](KMGoToPayVC&) { }, kWeChatSuccess },
        { "after the balance was short", [this](KMGoToPayVC& pay) { payWith(pay, KMGoToPayVC::BalanceRow); }, kWeChatSuccess },
        { "Alipay's answer to a WeChat hand-over", [this](KMGoToPayVC& pay) { payWith(pay, KMGoToPayVC::WeChatRow); },
            kAlipaySuccess },
        { "WeChat's answer to an Alipay hand-over", [this](KMGoToPayVC& pay) { payWith(pay, KMGoToPayVC::AlipayRow); },
            kWeChatSuccess },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentHandOver::reset();
        AlipayBridge::reset();
        auto pay = openPayment("T88", 30);
        c.before(*pay);
        HUD::reset();
        returnWith(c.success);
        // A success posted with no hand-over at all is no answer either.
        NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, nullptr);
        settle();
        EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(confirmations(), 0u);
        EXPECT_NE(hud().kind, HUDKind::Success);
        navigation_->popToRootViewController(false);
        settle();
    }
}

TEST_F(PaymentConfirmation, OnlyTheScreenThatHandedTheOrderOverConfirms)
{
    // A top-up screen that never paid lies under the payment screen that did.
    auto topUp = std::make_shared<JTGoTopUpVC>(Image::named("login_09"));
    navigation_->pushViewController(topUp, false);
    settle();
    auto pay = openPayment("T90");
    payWith(*pay, KMGoToPayVC::WeChatRow);
    returnWith(kWeChatSuccess);
    ASSERT_EQ(confirmations(), 1u);
    EXPECT_EQ(server.last("PayProcess.ashx")->field("OrderNo"), "T90");
    EXPECT_EQ(server.last("PayProcess.ashx")->field("CategoryID"), "2");
}

TEST_F(PaymentConfirmation, ATopUpConfirmsTheOrderItHandedOver)
{
    for (const auto& c : kConfirmedApps) {
        SCOPED_TRACE(c.name);
        server.clear();
        server.replySequence("AddDeposit.ashx", { Reply::envelope(1, "D100"), Reply::envelope(1, "D101") });
        auto topUp = std::make_shared<JTGoTopUpVC>(Image::named("login_09"));
        navigation_->pushViewController(topUp, false);
        settle();
        topUp->btnDrugClick();
        settle();
        ASSERT_TRUE(tap("700 元"));
        advance(1);
        settle();
        topUp->btnCheck(c.row);
        // Each tap creates its own order; the later one is handed over and paid.
        ASSERT_TRUE(tap("立即充值"));
        settle();
        ASSERT_TRUE(tap("立即充值"));
        settle();
        returnWith(c.success);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(lastConfirmation(), confirmationOf(c.payMethod, "D101", "6"));
    }
}

TEST_F(PaymentConfirmation, OnlyTheAppsOwnResultURLsWithAReadableCodeAreResults)
{
    struct Case {
        const char* name;
        int row;
        std::string url;
    };
    const Case cases[] = {
        { "a code past any integer", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=4294967296" },
        { "a code with a sign", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=+0" },
        { "a code with letters", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=0x0" },
        { "a code with a blank", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=%200" },
        { "no code", KMGoToPayVC::WeChatRow, kAppId + "://pay/?returnKey=" },
        { "two codes", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=-2&ret=0" },
        { "another app's scheme", KMGoToPayVC::WeChatRow, "wx0000000000000000://pay/?ret=0" },
        { "another host", KMGoToPayVC::WeChatRow, kAppId + "://oauth/?ret=0" },
        { "Alipay's host under another scheme", KMGoToPayVC::AlipayRow, "evilapp://safepay/?resultStatus=9000&memo=&result=" },
        { "Alipay's scheme with another host", KMGoToPayVC::AlipayRow, "zudozizaraVI://safepay.example/?resultStatus=9000" },
        { "two Alipay statuses", KMGoToPayVC::AlipayRow, "zudozizaraVI://safepay/?resultStatus=6001&resultStatus=9000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        PaymentHandOver::reset();
        AlipayBridge::reset();
        auto pay = openPayment();
        payWith(*pay, c.row);
        HUD::reset();
        returnWith(c.url);
        EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(confirmations(), 0u);
        EXPECT_FALSE(hud().visible);
        // The hand-over still waits for its real answer.
        returnWith(c.row == KMGoToPayVC::AlipayRow ? kAlipaySuccess : kWeChatSuccess);
        EXPECT_EQ(confirmations(), 1u);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
    }
}

TEST_F(PaymentConfirmation, ASuccessAfterTheUserLeftThePayingScreenIsStillConfirmed)
{
    for (const auto& c : kConfirmedApps) {
        SCOPED_TRACE(c.name);
        server.clear();
        HUD::reset();
        std::weak_ptr<KMGoToPayVC> left = openPayment("T70", 30);
        payWith(*left.lock(), c.row);
        ASSERT_TRUE(back());
        settle();
        ASSERT_TRUE(left.expired());
        returnWith(c.success);
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(lastConfirmation(), confirmationOf(c.payMethod, "T70", "2"));
        EXPECT_EQ(hud().kind, HUDKind::Success);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_TRUE(PaymentHandOver::waiting().empty());
    }
}

TEST_F(PaymentConfirmation, APaymentSurvivesARestartAtEveryStep)
{
    struct Case {
        const char* name;
        int row;
        std::string success;
        const char* payMethod;
        // The payment app answers before the restart, and the first
        // confirmation fails.
        bool answeredBefore;
    };
    const Case cases[] = {
        { "WeChat answers after the restart", KMGoToPayVC::WeChatRow, kWeChatSuccess, "2", false },
        { "Alipay answers after the restart", KMGoToPayVC::AlipayRow, kAlipaySuccess, "1", false },
        { "the confirmation failed before the restart", KMGoToPayVC::WeChatRow, kWeChatSuccess, "2", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        server.reply("PayProcess.ashx", Reply::withStatus(500));
        auto pay = openPayment("T71", 15);
        payWith(*pay, c.row);
        pay.reset();

        // Recorded before the payment app has it, for its owner alone.
        auto file = PaymentHandOver::filePath();
        auto stored = Files::readFile(file, 1 << 20);
        ASSERT_TRUE(stored);
        auto record = Json::parse(*stored)["payments"][0];
        EXPECT_EQ(record["orderNo"], "T71");
        EXPECT_EQ(record["categoryID"], "2");
        EXPECT_EQ(record["kind"], "serviceOrder");
        EXPECT_EQ(record["fen"], 1500);
        EXPECT_EQ(record["method"], c.payMethod);
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        if (c.answeredBefore) {
            returnWith(c.success);
            EXPECT_EQ(confirmations(), 1u);
            EXPECT_EQ(hud().text, PaymentHandOver::kConfirmingText);
        }
        server.reply("PayProcess.ashx", Reply::envelope(1, ""));
        restart();
        launch();
        settle();
        if (!c.answeredBefore)
            returnWith(c.success);
        ASSERT_EQ(confirmations(), c.answeredBefore ? 2u : 1u);
        EXPECT_EQ(lastConfirmation(), confirmationOf(c.payMethod, "T71", "2"));
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_TRUE(PaymentHandOver::waiting().empty());

        // Confirmed once: a later start sends nothing.
        restart();
        launch();
        settle();
        EXPECT_EQ(confirmations(), c.answeredBefore ? 2u : 1u);
        startOver();
        seed::storeWalletUser("1");
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        WeChatBridge::registerApp(kAppId, AppDelegate::kWeChatDescription);
        navigation_ = show(std::make_shared<PKViewController>());
    }
}

TEST_F(PaymentConfirmation, AnUnreadableRecordFileIsSetAsideNotOverwrittenAndTold)
{
    // It may hold a payment still to confirm: someone can read it later.
    const std::string garbage = "{\"payments\": [ {\"orderNo\": \"T75\", \"fen";
    ASSERT_TRUE(Files::writeFileAtomically(PaymentHandOver::filePath(), garbage));
    restart();
    launch();
    settle();
    EXPECT_EQ(confirmations(), 0u);
    EXPECT_EQ(Files::readFile(PaymentHandOver::filePath().string() + ".unreadable", 1 << 20), garbage);
    // The user is told, once.
    auto told = [] {
        const auto& history = HUD::history();
        return std::count_if(history.begin(), history.end(), [](const HUDMessage& m) { return m.text == PaymentHandOver::kUnreadableText; });
    };
    EXPECT_EQ(told(), 1);

    // Payments go on as before.
    navigation_ = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
    ASSERT_TRUE(navigation_);
    auto pay = openPayment("T76");
    payWith(*pay, KMGoToPayVC::WeChatRow);
    returnWith(kWeChatSuccess);
    ASSERT_EQ(confirmations(), 1u);
    EXPECT_EQ(server.last("PayProcess.ashx")->field("OrderNo"), "T76");
    EXPECT_EQ(Files::readFile(PaymentHandOver::filePath().string() + ".unreadable", 1 << 20), garbage);
    EXPECT_EQ(told(), 1);
    // The launched home screen goes with its stack.
    navigation_.reset();
}

// What stands at the records' name and is no file (a pipe, a link, a
// folder) holds no record of ours: the app starts at once, tells nothing,
// and leaves what a link points to as it was. A file too large to be ours
// may still hold payments: it is set aside whole and the user told, as an
// unreadable one is.
TEST_F(PaymentConfirmation, RecordsThatAreNoFileOfOursAreNotReadAndNothingIsLost)
{
    namespace fs = std::filesystem;
    // Past the bound of any file the app keeps.
    constexpr std::uintmax_t kPastAnyBound = 64 * 1024 * 1024;
    const std::string stored = R"({"lastNumber": 1, "payments": [{"number": 1, "method": "2", "orderNo": "T70", "fen": 800, "userID": "42"}]})";
    ScratchDirectory elsewhere("pending-payments-elsewhere");
    auto outside = elsewhere.path() / "PendingPayments.json";
    auto file = PaymentHandOver::filePath();
    auto aside = fs::path(file.string() + ".unreadable");
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        startOver();
        seed::storeWalletUser("1");
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        WeChatBridge::registerApp(kAppId, AppDelegate::kWeChatDescription);
        damaged::plant(file, kind.damage, kPastAnyBound, stored, outside);

        launch();
        settle();
        EXPECT_EQ(confirmations(), 0u);
        bool tooLarge = kind.damage == damaged::Damage::TooLarge;
        EXPECT_EQ(wasShown(PaymentHandOver::kUnreadableText), tooLarge);
        EXPECT_EQ(fs::exists(aside), tooLarge);
        if (tooLarge) {
            EXPECT_EQ(fs::file_size(aside), kPastAnyBound + 1);
        }

        // A payment is recorded in a file of its own and confirmed.
        navigation_ = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
        ASSERT_TRUE(navigation_);
        if (kind.damage != damaged::Damage::Folder) {
            auto pay = openPayment("T76");
            payWith(*pay, KMGoToPayVC::WeChatRow);
            EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
            returnWith(kWeChatSuccess);
            EXPECT_EQ(confirmations(), 1u);
        }
        if (kind.damage == damaged::Damage::LinkToFile) {
            EXPECT_EQ(damaged::contentsOf(outside), stored);
        }
        navigation_.reset();
    }
    startOver();
}

TEST_F(PaymentConfirmation, AFailedConfirmationIsToldOnceAndSentAgainUntilTheServerConfirms)
{
    enum class Again { Foreground, OrderList };
    struct Case {
        const char* name;
        Reply failure;
        const char* told;
        Again again;
    };
    const Case cases[] = {
        { "no answer", Reply::withStatus(500), PaymentHandOver::kConfirmingText, Again::Foreground },
        { "a refusal", Reply::envelope(0, "未收到支付宝的付款通知"), "未收到支付宝的付款通知", Again::OrderList },
        { "an unreadable reply", Reply::raw("<html>busy</html>"), PaymentHandOver::kConfirmingText, Again::OrderList },
    };
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        HUD::reset();
        server.reply("PayProcess.ashx", c.failure);
        auto pay = openPayment("T72");
        payWith(*pay, KMGoToPayVC::WeChatRow);
        returnWith(kWeChatSuccess);
        EXPECT_EQ(confirmations(), 1u);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.told);
        EXPECT_FALSE(successWasShown());
        EXPECT_EQ(PaymentHandOver::unconfirmed().size(), 1u);

        auto sendAgain = [&] {
            if (c.again == Again::Foreground) {
                Application::shared().enterBackground();
                Application::shared().enterForeground();
            } else {
                navigation_->pushViewController(std::make_shared<JTMyOrderVC>(Image::named("login_09")), false);
            }
            settle();
            if (c.again == Again::OrderList) {
                navigation_->popToRootViewController(false);
                settle();
            }
        };
        // Failing the same way again says nothing new.
        HUD::reset();
        sendAgain();
        EXPECT_EQ(confirmations(), 2u);
        EXPECT_TRUE(HUD::history().empty());

        server.reply("PayProcess.ashx", Reply::envelope(1, ""));
        sendAgain();
        EXPECT_EQ(confirmations(), 3u);
        EXPECT_EQ(server.last("PayProcess.ashx")->field("OrderNo"), "T72");
        EXPECT_EQ(hud().text, "支付结果: 成功!");
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());

        sendAgain();
        EXPECT_EQ(confirmations(), 3u);
    }
}

TEST_F(PaymentConfirmation, APaymentForAnOrderCancelledMeanwhileShowsTheServersAnswer)
{
    // The order was cancelled while the Alipay app had it: the payment is
    // still reported, and the server says what became of the money.
    const char* refunded = "订单已取消，款项已退回钱包";
    const std::pair<const char*, Reply> cases[] = {
        { "accepted with a refund", Reply::envelope(1, refunded) },
        { "refused with a refund", Reply::envelope(0, refunded) },
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.clear();
        HUD::reset();
        server.reply("PayProcess.ashx", reply);
        auto pay = openPayment("T73");
        payWith(*pay, KMGoToPayVC::AlipayRow);
        returnWith(kAlipaySuccess);
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(server.last("PayProcess.ashx")->field("PayMethod"), "1");
        EXPECT_EQ(hud().text, refunded);
        EXPECT_FALSE(successWasShown());

        // A refusal is asked again, quietly, and never given up.
        for (int again = 1; again < 8; ++again) {
            Application::shared().enterBackground();
            Application::shared().enterForeground();
            settle();
        }
        bool refused = std::string(name).starts_with("refused");
        EXPECT_EQ(confirmations(), refused ? 8u : 1u);
        EXPECT_EQ(HUD::history().size(), 1u);
        EXPECT_EQ(PaymentHandOver::unconfirmed().size(), refused ? 1u : 0u);
        PaymentHandOver::reset();
    }
}

TEST_F(PaymentConfirmation, AViolationOrderWithFenInItsFinesIsPaidItsExactDiscountedTotal)
{
    // 200.5 + 50.5 = 251.00 at 0.85 is 213.35; the server's Fee counts
    // each fine's whole yuan: 250.
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserWalletMoney", "300" },
        { "HaveDriveLicense", "1" }, { "LevelInfo", Json::array({ { { "LevelID", "2" }, { "LevelDiscount", "0.85" } } }) } }));
    server.reply("GenerateTrafficOrder.ashx", Reply::envelope(1, "T20160301090507"));
    auto violation = [](const char* price) {
        return recordFromJson<JTEndorsementsListModel>(Json { { "illegalid", "1" }, { "time", "2016-05-01 08:30:00" },
            { "address", "延安路 12 号" }, { "content", "违反禁令标志" }, { "score", "3" }, { "legalnum", "1344" }, { "price", price } });
    };
    struct Case {
        const char* name;
        int row;
        std::function<std::string()> amountPaid;
        const char* payMethod;
    };
    const Case cases[] = {
        { "Alipay", KMGoToPayVC::AlipayRow,
            [] {
                const auto& order = AlipayBridge::orders().back().orderString;
                auto start = order.find("total_fee=\"") + 11;
                return order.substr(start, order.find('"', start) - start);
            },
            "1" },
        { "WeChat Pay", KMGoToPayVC::WeChatRow,
            [this] {
                // A copy: the request is handed out by value.
                auto body = server.last("unifiedorder")->body;
                auto start = body.find("<total_fee>") + 11;
                return body.substr(start, body.find('<', start) - start);
            },
            "2" },
        { "the balance", KMGoToPayVC::BalanceRow, [] { return std::string("213.35"); }, "3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        AlipayBridge::reset();
        auto order = std::make_shared<JTDealEndorsementsVC>();
        order->setMoney(Text("251.00"));
        order->setCarModel(recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "沪A12345" } }));
        order->setEndorsementsArr({ violation("200.5"), violation("50.5") });
        navigation_->pushViewController(order, false);
        settle();
        EXPECT_TRUE(isShown("¥213.35"));
        ASSERT_TRUE(tap("去支付"));
        settle();
        EXPECT_EQ(server.last("GenerateTrafficOrder.ashx")->field("Fee"), "250");
        auto pay = topScreenAs<KMGoToPayVC>();
        ASSERT_TRUE(pay);
        EXPECT_TRUE(isShown("￥213.35"));
        payWith(*pay, c.row);
        EXPECT_EQ(c.amountPaid(), c.row == KMGoToPayVC::WeChatRow ? "21335" : "213.35");
        if (c.row != KMGoToPayVC::BalanceRow)
            returnWith(c.row == KMGoToPayVC::AlipayRow ? kAlipaySuccess : kWeChatSuccess);
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(lastConfirmation(), confirmationOf(c.payMethod, "T20160301090507", "1"));
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
    }
}

}
