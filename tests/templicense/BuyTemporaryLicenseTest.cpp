// "临时牌照购买" as a user meets it: the price and the member discount, the
// two sheets, the ID card fetched on each appearance, the default address,
// the three photos with their codes, the checks before ordering, the order
// request and the hand-off to payment.

#include "support/app/AppTester.h"

#include "account/JTMyIDCardVC.h"
#include "account/KMMeAddressVC.h"
#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "payment/KMGoToPayVC.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/JTBuyTemporaryLicenseVC.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds the stored account record. An empty discount leaves out LevelInfo entirely, which the
// form treats as no discount (full price). Any other string becomes the first level's
// LevelDiscount.
Json account(const std::string& discount)
{
    Json user = { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", "小王" } };
    if (!discount.empty())
        user["LevelInfo"] = Json::array({ { { "LevelID", "1" }, { "LevelDiscount", discount } } });
    return user;
}

// A one-record card list as the card handler returns it. Its number is what the order's IDCardNo
// field must carry.
Json idCard(const std::string& number)
{
    return Json::array({ { { "IDCardID", "7" }, { "IDCardUserID", "42" }, { "IDCardNo", number } } });
}

// A one-record address list flagged as default. The form joins the three location fields and the
// detail into one line with no separator, and shows name and phone as the receiver row.
Json defaultAddress()
{
    return Json::array({ {
        { "AddressID", "3" }, { "AddressUserName", "张三" }, { "AddressTel", "13900000000" },
        { "AddressLocation1", "上海市" }, { "AddressLocation2", "上海市" }, { "AddressLocation3", "浦东新区" },
        { "AddressLocationDetail", "世纪大道1号" }, { "AddressIfDefault", "1" },
    } });
}

class BuyTemporaryLicense : public AppTester {
protected:
    // Scripts successful replies for the three handlers the form calls, so each test only
    // rescripts the one it is about. The order handler's Result is the order number the payment
    // screen must receive.
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("GetIDCard.ashx", Reply::envelope(1, idCard("310101199001011234")));
        server.reply("GetDefaultAddress.ashx", Reply::envelope(1, defaultAddress()));
        server.reply("AddTempLicense.ashx", Reply::envelope(1, "T20160501001"));
    }
    // Runs before the app starts, so every form opens with an account whose factor is 0.9 and with
    // prices of 150 (Shanghai), 200 (other regions) and 50 (urgent surcharge).
    void prepareApp() override
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(account("0.9")));
        setPrices("150", "200", "50");
    }

    // Writes straight into the shared price singleton. The form reads these strings when it opens
    // and again when a sheet choice reprices it, not when they change (see
    // PricesThatArriveLateCountOnlyAfterAChoice).
    static void setPrices(const std::string& sh, const std::string& other, const std::string& add)
    {
        auto prices = JTPricesTool::sharedInstance();
        prices->PriceTempLicenseSH = sh;
        prices->PriceTempLicenseOther = other;
        prices->PriceTempLicenseAdd = add;
    }

    // As the home screen opens it: back image, pushed over another screen.
    std::shared_ptr<JTBuyTemporaryLicenseVC> open()
    {
        // Pushing the form over a plain screen gives it a screen to return to, and makes its
        // pushes and pops visible in stack(). settle lets the card and address requests of the
        // opening finish.
        auto form = std::make_shared<JTBuyTemporaryLicenseVC>(Image::named("login_09"));
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(form, true);
        settle();
        return form;
    }

    void pickPhotoFor(const std::string& row)
    {
        // ASSERT_TRUE in a void helper only returns from the helper on failure. The calling test
        // then goes on and fails on its own later checks.
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(answerSheet("相册"));
        settle();
        ASSERT_TRUE(pickPhoto());
        settle();
    }

    void pickAllPhotos()
    {
        // Picks in row order, the same order in which the form checks the three photos.
        pickPhotoFor("交强险第三联");
        pickPhotoFor("购车发票扫描件");
        pickPhotoFor("出厂合格证/入关证明");
    }

    // Plain text joins the grey prefix run and the amount run into one string.
    std::string finalFee(const JTBuyTemporaryLicenseVC& form) const { return form.labFinalFee()->attributedText().plainText(); }

    void goPay()
    {
        // settle lets the order request and the push of the payment screen complete before the
        // test looks at them.
        ASSERT_TRUE(tap("去支付"));
        settle();
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(BuyTemporaryLicense, OpensWithTheShanghaiPriceAndTheDiscountedTotal)
{
    auto form = open();
    EXPECT_EQ(title(), "临时牌照购买");
    // At opening the price label is the half-width yen sign with two decimals. After any sheet
    // choice it becomes the full-width, unformatted fee text (see the next test).
    EXPECT_EQ(form->price()->text(), "¥150.00");
    // 150 × 0.9 = 135.00, with the factor shown tenfold and to one decimal.
    EXPECT_EQ(finalFee(*form), "折后(9.0折): ￥135.00");
    // The prefix is grey and small, the amount in the theme colour.
    auto runs = form->labFinalFee()->attributedText();
    ASSERT_FALSE(runs.runs().empty());
    EXPECT_EQ(runs.runs().front().text, "折后(9.0折):");
    EXPECT_EQ(runs.runs().front().font.size, 12);
    EXPECT_TRUE(isShown("上海临时牌照"));
    EXPECT_TRUE(isShown("普通处理(2天)"));
    EXPECT_TRUE(showsInList("310101199001011234"));
    EXPECT_TRUE(showsInList("张三 13900000000"));
    EXPECT_TRUE(showsInList("上海市上海市浦东新区世纪大道1号"));
    // Both opening loads send only the stored account's UserID.
    EXPECT_EQ(server.last("GetIDCard.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    EXPECT_EQ(server.last("GetDefaultAddress.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
}

TEST_F(BuyTemporaryLicense, KindAndSpeedChoicesRepriceAndTheOrderCarriesThem)
{
    auto form = open();
    ASSERT_TRUE(tap("种类"));
    EXPECT_EQ(sheet().title, "选择牌照种类");
    EXPECT_EQ(sheet().buttons, (std::vector<std::string> { "外地临时牌照", "上海临时牌照", "取消" }));
    ASSERT_TRUE(answerSheet("外地临时牌照"));
    settle();
    // The other-region price 200 is shown as given; 200 × 0.9 = 180.00.
    EXPECT_EQ(form->price()->text(), "￥200");
    EXPECT_EQ(finalFee(*form), "折后(9.0折): ￥180.00");
    EXPECT_TRUE(isShown("外地临时牌照"));

    ASSERT_TRUE(tap("处理类型"));
    EXPECT_EQ(sheet().title, "处理类型(加急费￥50)");
    EXPECT_EQ(sheet().buttons, (std::vector<std::string> { "加急处理", "普通处理", "取消" }));
    ASSERT_TRUE(answerSheet("加急处理"));
    settle();
    // Urgent appends the 50 surcharge to the text, and the total is (200 + 50) × 0.9 = 225.00.
    EXPECT_EQ(form->price()->text(), "￥200 + ￥50");
    EXPECT_EQ(finalFee(*form), "折后(9.0折): ￥225.00");
    EXPECT_TRUE(isShown("加急处理(1天)"));

    pickAllPhotos();
    goPay();
    // Exactly one order request, so sheet choices and photo picks send nothing to this handler
    // themselves.
    ASSERT_EQ(server.count("AddTempLicense.ashx"), 1u);
    auto sent = *server.last("AddTempLicense.ashx");
    EXPECT_EQ(sent.field("Fee"), "225.00");
    // CategoryID 2 follows the other-region choice and Speed 2 the urgent one (compare speedText).
    EXPECT_EQ(sent.field("CategoryID"), "2");
    EXPECT_EQ(sent.field("Speed"), "2");
    EXPECT_EQ(sent.field("UserID"), "42");
    EXPECT_EQ(sent.field("IDCardNo"), "310101199001011234");
    EXPECT_EQ(sent.field("UserName"), "张三");
    EXPECT_EQ(sent.field("Tel"), "13900000000");
    EXPECT_EQ(sent.field("Address"), "上海市上海市浦东新区世纪大道1号");
    // Each of the three photos travels as its own file part of the multipart order.
    EXPECT_EQ(sent.fileParts().size(), 3u);

    // The payment screen gets the same amount as the Fee field, the order number from the reply's
    // Result, and the category.
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->allPrice().format(), "225.00");
    EXPECT_EQ(pay->orderNo(), "T20160501001");
    EXPECT_EQ(pay->CategoryID(), std::optional<std::string>("2"));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "订单已生成，请支付");
    // The form stays beneath the payment screen and gave it its back item.
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTBuyTemporaryLicenseVC", "KMGoToPayVC" }));
    EXPECT_TRUE(form->navigationItem().backBarButtonItem());
}

TEST_F(BuyTemporaryLicense, CancellingASheetChangesNothing)
{
    auto form = open();
    ASSERT_TRUE(tap("种类"));
    ASSERT_TRUE(answerSheet("取消"));
    ASSERT_TRUE(tap("处理类型"));
    ASSERT_TRUE(answerSheet("取消"));
    settle();
    // Cancelling either sheet keeps local and normal, and the price keeps its opening format
    // because no reprice ran.
    EXPECT_TRUE(form->local());
    EXPECT_TRUE(form->normal());
    EXPECT_EQ(form->price()->text(), "¥150.00");
}

// The ID card is asked for when the form opens; sheets and the photo
// picker closing over the form ask nothing more.
TEST_F(BuyTemporaryLicense, TheIDCardIsLoadedOncePerOpening)
{
    open();
    EXPECT_EQ(server.count("GetIDCard.ashx"), 1u);
    ASSERT_TRUE(tap("种类"));
    ASSERT_TRUE(answerSheet("外地临时牌照"));
    ASSERT_TRUE(tap("处理类型"));
    ASSERT_TRUE(answerSheet("取消"));
    pickPhotoFor("交强险第三联");
    ASSERT_TRUE(tap("购车发票扫描件"));
    ASSERT_TRUE(answerSheet("相册"));
    // The second picker is cancelled, so closing a picker without a pick must not refetch the card
    // either.
    ASSERT_TRUE(cancelPhoto());
    settle();
    EXPECT_EQ(server.count("GetIDCard.ashx"), 1u);
    EXPECT_TRUE(showsInList("310101199001011234"));
}

TEST_F(BuyTemporaryLicense, PricesThatArriveLateCountOnlyAfterAChoice)
{
    // All prices are empty at opening, so the Shanghai price reads as zero.
    setPrices("", "", "");
    auto form = open();
    EXPECT_EQ(form->price()->text(), "¥0.00");
    pickAllPhotos();
    goPay();
    // The price check comes before every photo, card and address check, and nothing is ordered.
    EXPECT_EQ(hud().text, "未获取到价格,请检查网络连接状况");
    EXPECT_EQ(server.count("AddTempLicense.ashx"), 0u);

    // New prices alone do not help: the form still holds the zero it read when it opened.
    setPrices("150", "200", "50");
    goPay();
    EXPECT_EQ(hud().text, "未获取到价格,请检查网络连接状况");

    ASSERT_TRUE(tap("处理类型"));
    // Choosing a speed reprices from the current strings: local and normal gives 150, and a fee of
    // 150 × 0.9 = 135.00.
    ASSERT_TRUE(answerSheet("普通处理"));
    settle();
    EXPECT_EQ(form->price()->text(), "￥150");
    goPay();
    ASSERT_EQ(server.count("AddTempLicense.ashx"), 1u);
    EXPECT_EQ(server.last("AddTempLicense.ashx")->field("Fee"), "135.00");
}

TEST_F(BuyTemporaryLicense, AMissingBasePriceEmptiesThePriceLabel)
{
    setPrices("150", "", "50");
    auto form = open();
    ASSERT_TRUE(tap("种类"));
    ASSERT_TRUE(answerSheet("外地临时牌照"));
    settle();
    // With the base price empty, the fee text is empty rather than a surcharge alone.
    EXPECT_EQ(form->price()->text(), "");
}

TEST_F(BuyTemporaryLicense, TheChecksStopAtTheFirstFailure)
{
    // Each case leaves out one input after all earlier ones are in place.
    struct Case {
        const char* name;
        int photos; // how many of the three photos are picked, in row order
        bool card;
        bool address;
        const char* message;
    };
    // Together these fix the order of the checks: card, then the three photos in row order, then
    // address. The price check precedes them all (next test).
    const Case cases[] = {
        { "no card", 3, false, true, "请输入身份证信息" },
        { "no insurance copy", 0, true, true, "请上传交强险第三联图片" },
        { "no invoice", 1, true, true, "请上传发票扫描件照片" },
        { "no factory proof", 2, true, true, "请上传出厂合格证/入关证明照片" },
        { "no address", 3, true, false, "请输入地址信息" },
    };
    const char* rows[] = { "交强险第三联", "购车发票扫描件", "出厂合格证/入关证明" };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing makes the order count per case. The card and address replies are rescripted
        // before each case opens a new form, which loads them.
        server.clear();
        server.reply("GetIDCard.ashx", Reply::envelope(1, c.card ? idCard("310101199001011234") : Json::array()));
        server.reply("GetDefaultAddress.ashx", Reply::envelope(1, c.address ? defaultAddress() : Json::array()));
        open();
        for (int i = 0; i < c.photos; ++i)
            pickPhotoFor(rows[i]);
        goPay();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(server.count("AddTempLicense.ashx"), 0u);
    }
}

TEST_F(BuyTemporaryLicense, AllChecksFailingShowOnlyTheFirst)
{
    setPrices("", "", "");
    server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array()));
    server.reply("GetDefaultAddress.ashx", Reply::envelope(1, Json::array()));
    open();
    // Reset after opening, so the history holds only what the tap showed.
    HUD::reset();
    goPay();
    EXPECT_EQ(hud().text, "未获取到价格,请检查网络连接状况");
    // One message, not one per failed check.
    ASSERT_EQ(HUD::history().size(), 1u);
    EXPECT_EQ(HUD::history().front().kind, HUDKind::Error);
}

TEST_F(BuyTemporaryLicense, WithoutADefaultAddressTheAccountShowsOverThePrompt)
{
    server.reply("GetDefaultAddress.ashx", Reply::envelope(1, Json::array()));
    auto form = open();
    // With no default address the receiver row falls back to the account's nickname and phone,
    // above the prompt.
    EXPECT_TRUE(showsInList("小王 13800000000"));
    EXPECT_TRUE(showsInList("请选择地址"));
    pickAllPhotos();
    goPay();
    EXPECT_EQ(hud().text, "请输入地址信息");

    // Picking an address from the list makes the order go through.
    // The address row shows the receiver, not its title.
    ASSERT_TRUE(tap("小王 13800000000"));
    settle();
    auto list = topScreenAs<KMMeAddressVC>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(form->navigationItem().backBarButtonItem());
    // Calls the form's delegate method directly with a record built from the default address JSON,
    // as the list does on a choice. The back step then pops the list.
    auto picked = recordFromJson<KMAddressListModel>(defaultAddress()[0]);
    form->addressDidClickModel(picked);
    ASSERT_TRUE(back());
    settle();
    EXPECT_TRUE(isShown("张三 13900000000"));
    goPay();
    ASSERT_EQ(server.count("AddTempLicense.ashx"), 1u);
    EXPECT_EQ(server.last("AddTempLicense.ashx")->field("Address"), "上海市上海市浦东新区世纪大道1号");
}

TEST_F(BuyTemporaryLicense, AddressFailuresLeaveTheReceiverEmpty)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message; // "" for none
    };
    // A refusing code shows no error message, while a failed transport shows one. Both leave the
    // receiver unset, so ordering stops at the address check.
    const Case cases[] = {
        { "another code", Reply::envelope(0, "错误"), "" },
        { "transport failure", Reply::withStatus(500), "获取地址信息失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("GetDefaultAddress.ashx", c.reply);
        HUD::reset();
        auto form = open();
        // The empty message marks the case where no error may be shown.
        if (*c.message)
            EXPECT_EQ(hud().text, c.message);
        else
            EXPECT_NE(hud().kind, HUDKind::Error);
        EXPECT_FALSE(form->param()->UserName.hasValue());
        pickAllPhotos();
        goPay();
        EXPECT_EQ(hud().text, "请输入地址信息");
    }
}

TEST_F(BuyTemporaryLicense, TheCardRecordedOnTheIDCardScreenCountsOnReturn)
{
    server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array()));
    auto form = open();
    EXPECT_TRUE(isShown("请选择"));
    // With no card the row shows a prompt and the parameter holds a placeholder. The card check
    // still fails on it (see TheChecksStopAtTheFirstFailure).
    EXPECT_EQ(form->param()->IDCardNo.str(), "请上传身份证信息");

    ASSERT_TRUE(tap("身份证"));
    settle();
    EXPECT_TRUE(topScreenIs<JTMyIDCardVC>());
    EXPECT_TRUE(form->navigationItem().backBarButtonItem());
    // Rescripted before going back, so the fetch made when the form reappears returns the card
    // just recorded.
    server.reply("GetIDCard.ashx", Reply::envelope(1, idCard("31010119900101123X")));
    ASSERT_TRUE(back());
    settle();
    EXPECT_TRUE(isShown("31010119900101123X"));
    pickAllPhotos();
    goPay();
    ASSERT_EQ(server.count("AddTempLicense.ashx"), 1u);
    EXPECT_EQ(server.last("AddTempLicense.ashx")->field("IDCardNo"), "31010119900101123X");
}

TEST_F(BuyTemporaryLicense, AFailedFirstCardRequestStopsTheOrder)
{
    server.reply("GetIDCard.ashx", Reply::withStatus(500));
    open();
    // The failed load shows its own message and leaves the prompt; ordering then stops at the card
    // check.
    EXPECT_EQ(hud().text, "获取身份证信息失败");
    EXPECT_TRUE(isShown("请选择"));
    pickAllPhotos();
    goPay();
    EXPECT_EQ(hud().text, "请输入身份证信息");
}

TEST_F(BuyTemporaryLicense, EachPhotoGetsACodeOfTheMomentItWasPicked)
{
    // A fixed clock makes each code begin with the local time as 14 digits, year to second.
    setLocalTime("2016-05-01 08:30:00");
    auto form = open();
    EXPECT_TRUE(isShown("上传"));
    pickPhotoFor("交强险第三联");
    EXPECT_TRUE(form->insuranceDone());
    EXPECT_FALSE(form->invoiceDone());
    EXPECT_TRUE(isShown("已上传"));
    const std::string first = form->param()->ImageCode2.str();
    // 17 characters, all digits: the 14 of the time and 3 more.
    ASSERT_EQ(first.size(), 17u);
    EXPECT_EQ(first.substr(0, 14), "20160501083000");
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
    // The footer shows the picked picture.
    EXPECT_NE(form->selectedImage()[0]->name(), "nopicture_01");
    EXPECT_EQ(form->selectedImage()[1]->name(), "nopicture_01");

    // Moves the clock a minute on, so picking the first photo again gives a new code beginning
    // 20160501083100.
    advance(60);
    pickPhotoFor("交强险第三联");
    EXPECT_EQ(form->param()->ImageCode2.str().substr(0, 14), "20160501083100");
    pickPhotoFor("购车发票扫描件");
    pickPhotoFor("出厂合格证/入关证明");
    EXPECT_EQ(form->param()->Invoice.str().size(), 17u);
    EXPECT_EQ(form->param()->LFactory.str().size(), 17u);

    goPay();
    auto sent = *server.last("AddTempLicense.ashx");
    // The order sends exactly the codes the form's parameter holds.
    EXPECT_EQ(sent.field("ImageCode2"), form->param()->ImageCode2.str());
    EXPECT_EQ(sent.field("Invoice"), form->param()->Invoice.str());
    EXPECT_EQ(sent.field("LFactory"), form->param()->LFactory.str());
}

// Photos picked within one second still get codes of their own: the
// server files each photo under its code.
TEST_F(BuyTemporaryLicense, PhotosPickedInOneSecondGetDifferentCodes)
{
    setLocalTime("2016-05-01 08:30:00");
    auto form = open();
    std::set<std::string> codes;
    const char* rows[] = { "交强险第三联", "购车发票扫描件", "出厂合格证/入关证明" };
    // 12 rounds of 3 picks all fall in one second, since the clock never advances. The set must
    // still hold 36 codes, so the last three digits alone must tell every one apart.
    for (int round = 0; round < 12; ++round) {
        for (const char* row : rows)
            pickPhotoFor(row);
        for (const auto* code : { &form->param()->ImageCode2, &form->param()->Invoice, &form->param()->LFactory }) {
            EXPECT_EQ(code->str().substr(0, 14), "20160501083000");
            codes.insert(code->str());
        }
    }
    EXPECT_EQ(codes.size(), 36u);
}

TEST_F(BuyTemporaryLicense, WithoutACameraTakingAPhotoOpensTheLibrary)
{
    // The camera is reported unavailable for this test only; the last line restores the default.
    ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, false);
    auto form = open();
    ASSERT_TRUE(tap("购车发票扫描件"));
    EXPECT_EQ(sheet().title, "上传图片");
    EXPECT_EQ(sheet().buttons, (std::vector<std::string> { "相册", "拍照", "取消" }));
    ASSERT_TRUE(answerSheet("拍照"));
    settle();
    auto picker = ImagePickerController::current();
    ASSERT_TRUE(picker);
    // Choosing the camera option still opens a picker, but on the photo library.
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    ASSERT_TRUE(pickPhoto());
    settle();
    EXPECT_TRUE(form->invoiceDone());
    ImagePickerController::resetAvailability();
}

TEST_F(BuyTemporaryLicense, OrderFailuresKeepTheFormForAnotherTry)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    // A refusal shows the Result only when it is a non-empty string, and a success counts only
    // with a non-empty string Result; every other case shows the generic order-failure text.
    const Case cases[] = {
        { "another code", Reply::envelope(0, "身份证号码有误"), "身份证号码有误" },
        { "transport failure", Reply::withStatus(500), "生成订单失败" },
        // A refusal says why, or at least that it failed.
        { "refusal without a reason", Reply::envelope(0, ""), "生成订单失败" },
        { "refusal with a record for a reason", Reply::envelope(0, Json { { "a", 1 } }), "生成订单失败" },
        // A success without an order number is no order to pay.
        { "no order number", Reply::envelope(1, ""), "生成订单失败" },
        { "a null order number", Reply::envelope(1, nullptr), "生成订单失败" },
        { "an order number that is a number", Reply::envelope(1, 2016), "生成订单失败" },
        { "no Result at all", Reply::json({ { "Code", 1 } }), "生成订单失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("AddTempLicense.ashx", c.reply);
        auto form = open();
        pickAllPhotos();
        goPay();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        // The form stays on top with its photos kept, so a retry needs no new picks.
        EXPECT_TRUE(topScreenIs<JTBuyTemporaryLicenseVC>());
        EXPECT_TRUE(form->insuranceDone());
    }
}

TEST_F(BuyTemporaryLicense, WhileOrderingAModalMessageBlocksTheForm)
{
    server.reply("AddTempLicense.ashx", Reply::envelope(1, "T1"));
    open();
    pickAllPhotos();
    // No settle here, so the progress message is seen while the order request is still in flight.
    ASSERT_TRUE(tap("去支付"));
    EXPECT_EQ(hud().kind, HUDKind::Progress);
    EXPECT_EQ(hud().text, "正在生成订单");
    EXPECT_TRUE(HUD::isModal());
    settle();
    EXPECT_EQ(hud().text, "订单已生成，请支付");
}

TEST_F(BuyTemporaryLicense, AnAccountWithoutADiscountPaysTheFullPrice)
{
    // Read as 0, a missing factor would make the order and its payment free.
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(account("")));
    // No LevelInfo means a factor of 1, shown as 10.0, and the fee equals the full 150.
    auto form = open();
    EXPECT_EQ(finalFee(*form), "折后(10.0折): ￥150.00");
    pickAllPhotos();
    goPay();
    EXPECT_EQ(server.last("AddTempLicense.ashx")->field("Fee"), "150.00");
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->allPrice().format(), "150.00");
}

// A factor the account gives and that cannot be read prices nothing: no
// discounted price is shown and nothing is ordered, in the words the server
// refuses such an order with.
TEST_F(BuyTemporaryLicense, AnUnreadableDiscountShowsNoDiscountedPriceAndOrdersNothing)
{
    // Seven decimals make the factor unreadable (see ServiceFormFactor). The fee label shows an
    // error, and tapping pay refuses with a message of its own.
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(account("0.8555551")));
    auto form = open();
    EXPECT_EQ(finalFee(*form), "会员折扣有误");
    pickAllPhotos();
    goPay();
    EXPECT_EQ(hud().text, "会员折扣有误，暂不能下单，请联系客服");
    EXPECT_EQ(server.count("AddTempLicense.ashx"), 0u);
    EXPECT_TRUE(topScreenIs<JTBuyTemporaryLicenseVC>());
}

// Amounts with no exact binary form: the discount is applied once and
// rounded half-up to the fen, and what is shown is what is sent and paid.
TEST_F(BuyTemporaryLicense, DiscountedTotalsAreExactToTheFen)
{
    struct Case {
        const char* discount;
        const char* price;
        const char* shown;
        const char* fee;
    };
    // 222.70 × 0.85 = 189.295 becomes 189.30, 2.50 × 0.85 = 2.125 becomes 2.13, and 1.05 × 0.9 =
    // 0.945 becomes 0.95. The factor 0.8555 is shown rounded to 8.6, yet the fee uses all four
    // decimals.
    const Case cases[] = {
        { "0.85", "222.70", "折后(8.5折): ￥189.30", "189.30" },
        { "0.85", "2.50", "折后(8.5折): ￥2.13", "2.13" },
        { "0.9", "1.05", "折后(9.0折): ￥0.95", "0.95" },
        { "1", "131072.01", "折后(10.0折): ￥131072.01", "131072.01" },
        // 163 × 0.8555 = 139.4465, as the operator's server bills it.
        { "0.8555", "163", "折后(8.6折): ￥139.45", "139.45" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        server.clear();
        // The account is saved before opening, and this form reads its factor.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(account(c.discount)));
        setPrices(c.price, "200", "50");
        auto form = open();
        // The opening price is the parsed price in the two-decimal format.
        EXPECT_EQ(form->price()->text(), std::string("¥") + Money::parseOrZero(c.price).format());
        EXPECT_EQ(finalFee(*form), c.shown);
        pickAllPhotos();
        goPay();
        ASSERT_EQ(server.count("AddTempLicense.ashx"), 1u);
        EXPECT_EQ(server.last("AddTempLicense.ashx")->field("Fee"), c.fee);
        auto pay = topScreenAs<KMGoToPayVC>();
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->allPrice().format(), c.fee);
        // The next case starts on a fresh screen.
        startOver();
    }
}
}
