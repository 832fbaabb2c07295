// "代验车" as a user meets it: choosing a car (its plate decides the kind and
// the price, its stored photos fill the photo places), the speed, the photos
// and the door address; the checks of "去支付" in their order; what the order
// upload carries; and the hand-off to the payment screen.

#include "support/app/AppTester.h"
#include "support/server/Loopback.h"

#include "account/KMMeAddressVC.h"
#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/SJAvatarBrowser.h"
#include "payment/KMGoToPayVC.h"
#include "platform/device/ImagePickerController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "services/JTTestCarVC.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "vehicles/JTMyCarVC.h"

#include "platform/ui/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The one handler name is used both to set the order reply and to look up the order request that
// was sent.
const char* const kOrderHandler = "AddValidateCar.ashx";
// The tester's clock starts at 2016-03-01 09:05:07 local time; the tests
// advance it by seconds only.
const char* const kCodeMinute = "201603010905";

// A generated code is 17 digits starting with kCodeMinute. The prefix holds because tests advance
// the clock by seconds only. The first 14 characters run up to the second, and the last three
// digits can still tell two codes of the same second apart.
bool isImageCodeOfToday(const std::string& code)
{
    return code.size() == 17 && code.rfind(kCodeMinute, 0) == 0 && code.find_first_not_of("0123456789") == std::string::npos;
}

// The last error message shown, also when a screen opened after it has
// covered it with its own overlay since.
std::string lastError()
{
    // Walks the HUD history from the newest entry back to the first error; gives an empty string
    // when none was shown.
    const auto& history = HUD::history();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (it->kind == HUDKind::Error)
            return it->text;
    }
    return {};
}

Json address()
{
    // Location1, Location2, Location3 and the detail, joined in that order, make the address the
    // form shows and sends. The name and phone fill UserName and Tel.
    return { { "AddressID", "7" }, { "AddressUserID", "42" }, { "AddressUserName", "李四" }, { "AddressTel", "13900000000" },
        { "AddressLocation1", "上海市" }, { "AddressLocation2", "上海市" }, { "AddressLocation3", "徐汇区" },
        { "AddressLocationDetail", "漕溪北路88号" }, { "AddressIfDefault", "1" } };
}

class Inspection : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The two photos differ in size (74x36 and 60x40) and colour. This lets tests tell which
        // one landed in which place by size or PNG bytes.
        licencePhoto = Image::solid(74, 36, Color::rgb(200, 30, 30));
        insurancePhoto = Image::solid(60, 40, Color::rgb(30, 200, 30));
        server.serveFile("/pics/dl.png", licencePhoto->pngData(), "image/png");
        server.serveFile("/pics/in.png", insurancePhoto->pngData(), "image/png");
        // Default replies: one default address, an accepted order with a number, and an empty
        // licence list. Tests override these with server.reply before opening the form.
        server.reply("GetDefaultAddress.ashx", Reply::envelope(1, Json::array({ address() })));
        server.reply(kOrderHandler, Reply::envelope(1, "JT20160301001"));
        server.reply("GetDriveLicense.ashx", Reply::envelope(1, Json::array()));
    }

    void prepareApp() override
    {
        // Base prices for the worked totals: Shanghai 100, other plates 120, urgent surcharge 50.
        // At the member factor 0.9, a normal Shanghai order is 100 -> 90.00 and an urgent one is
        // 150 -> 135.00.
        saveAccount(Json { { "HaveDriveLicense", "1" } });
        auto prices = JTPricesTool::sharedInstance();
        prices->PriceValidateCarSH = "100";
        prices->PriceValidateCarOther = "120";
        prices->PriceValidateCarAdd = "50";
    }
    void TearDown() override
    {
        AppTester::TearDown();
        // Runs after the app tester's teardown so loader state from one test does not reach the
        // next.
        ImageLoader::shared().reset();
    }

    // The signed-in user with the member factor 0.9, plus `extra`.
    static void saveAccount(const Json& extra, bool withLevel = true)
    {
        // Keys of `extra` overwrite the base user's. With withLevel false there is no LevelInfo,
        // and the form prices at 10.0折, as AnAccountWithoutAFactorPaysTheUndiscountedTotal shows.
        Json user = { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", "小王" } };
        if (withLevel)
            user["LevelInfo"] = Json::array({ Json { { "LevelID", "2" }, { "LevelName", "金卡" }, { "LevelDiscount", "0.9" } } });
        for (auto& [key, value] : extra.items())
            user[key] = value;
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user));
    }

    Json car(const std::string& plate, bool pictures = true, bool codes = true) const
    {
        // `pictures` adds the two stored picture URLs, served by the fake server, and `codes` adds
        // their stored codes. The checks pass both flags together; single codes are removed by
        // erasing the key.
        Json record = { { "CarID", "101" }, { "CarUserID", "42" }, { "CarNo", plate }, { "CarEngineNo", "A8B3C1D2" } };
        if (pictures) {
            record["CarDLicensePic"] = server.urlFor("/pics/dl.png");
            record["CarInsurancePic"] = server.urlFor("/pics/in.png");
        }
        if (codes) {
            record["CarDLicensePicNo"] = "20150101101010123";
            record["CarInsurancePicNo"] = "20150101101010456";
        }
        return record;
    }

    // As the home screen opens it.
    std::shared_ptr<JTTestCarVC> open()
    {
        // The "login_09" background given here reaches the payment screen, as the whole-road test
        // checks. The plain root controller makes the stack read PKViewController, JTTestCarVC,
        // and whatever comes next.
        auto form = std::make_shared<JTTestCarVC>(Image::named("login_09"));
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(form, true);
        // Lets the default-address request complete, so the form is filled when the caller gets
        // it.
        settle();
        return form;
    }

    // Picks the car from the car list that "车辆" opens.
    void chooseCar(const Json& record)
    {
        // Set before the tap, so the car list holds only this record. Tapping its plate returns to
        // the form with that car chosen.
        server.reply("GetCarList.ashx", Reply::envelope(1, Json::array({ record })));
        ASSERT_TRUE(tap("车辆"));
        settle();
        ASSERT_TRUE(topScreenIs<JTMyCarVC>());
        ASSERT_TRUE(tap(record["CarNo"].get<std::string>()));
        settle();
        ASSERT_TRUE(topScreenIs<JTTestCarVC>());
    }

    void chooseSpeed(const std::string& button)
    {
        // The row opens an action sheet that is answered by its button title.
        ASSERT_TRUE(tap("处理类型"));
        ASSERT_TRUE(answerSheet(button));
        settle();
    }

    void pickPhotoFor(const std::string& row, std::shared_ptr<Image> picture)
    {
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(answerSheet("相册"));
        ASSERT_TRUE(pickPhoto(std::move(picture)));
        settle();
        // Moves the tester's clock on by one second after each pick.
        advance(1);
    }

    // Submits and returns the order request, if one was sent.
    std::optional<FakeServer::ReceivedRequest> submit()
    {
        // Clears the requests recorded so far, so last() can only find an order sent by this tap.
        // nullopt means the form refused before sending.
        server.clear();
        EXPECT_TRUE(tap("去支付"));
        settle();
        return server.last(kOrderHandler);
    }

    // Kept so the navigation stack stays alive for the whole test.
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Image> licencePhoto;
    std::shared_ptr<Image> insurancePhoto;
};

TEST_F(Inspection, OpensEmptyWithTheDefaultAddressAndTheShanghaiPrice)
{
    auto form = open();
    EXPECT_EQ(title(), "代验车");
    ASSERT_EQ(server.count("GetDefaultAddress.ashx"), 1u);
    // The default address is fetched once on opening, with only the signed-in user's id.
    EXPECT_EQ(server.last("GetDefaultAddress.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    for (const char* text : { "申请资料", "上门地址", "请选择", "请选择车辆", "普通处理(2天)", "￥100", "折后(9.0折): ￥90.00", "李四 13900000000",
             "上海市上海市徐汇区漕溪北路88号", JTTestCarVC::kNoteText, "去支付" })
        EXPECT_TRUE(showsInList(text)) << text << "\n" << screenText();
    EXPECT_FALSE(form->ifImgDL());
    EXPECT_FALSE(form->ifImgIN());
    EXPECT_EQ(form->param().Speed, "1");
    EXPECT_EQ(form->param().Address, "上海市上海市徐汇区漕溪北路88号");
    EXPECT_FALSE(form->param().CarNo.hasValue());
    // With no car chosen, the licence place shows the "nopicture_01" placeholder.
    EXPECT_EQ(form->imageDL()->backgroundImageForState(ControlState::Normal)->name(), "nopicture_01");
    EXPECT_FALSE(hud().visible);
}

TEST_F(Inspection, TheWholeRoadFromCarToPaymentScreen)
{
    auto form = open();
    chooseCar(car("沪A12345"));
    EXPECT_TRUE(isShown("沪A12345"));
    EXPECT_TRUE(isShown("上海车辆"));
    EXPECT_EQ(server.count("GetCarList.ashx"), 1u);
    // The car's stored photos took both places, and the overlay is gone.
    EXPECT_EQ(form->imageDL()->backgroundImageForState(ControlState::Normal)->pngData(), licencePhoto->pngData());
    EXPECT_EQ(form->imageIN()->backgroundImageForState(ControlState::Normal)->pngData(), insurancePhoto->pngData());
    EXPECT_FALSE(hud().visible);
    EXPECT_TRUE(isShown("已上传"));

    chooseSpeed("加急处理");
    EXPECT_TRUE(isShown("加急处理(1天)"));
    EXPECT_TRUE(isShown("￥100 + ￥50")) << screenText();
    EXPECT_TRUE(isShown("折后(9.0折): ￥135.00"));
    // allPrices holds the undiscounted 100 + 50 = 150.00, while the shown, sent and paid figure is
    // 0.9 × 150 = 135.00.
    EXPECT_EQ(form->allPrices().format(), "150.00");

    auto order = submit();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "Fee", "135.00" }, { "CarNo", "沪A12345" },
                               { "CategoryID", "1" }, { "Speed", "2" }, { "ImageCode1", "20150101101010123" },
                               { "ImageCode2", "20150101101010456" }, { "UserName", "李四" },
                               { "Address", "上海市上海市徐汇区漕溪北路88号" }, { "Tel", "13900000000" } }));
    // The file parts come licence first, then insurance, and are told apart by their distinct
    // sizes.
    auto photos = order->fileParts();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(Image::fromData(photos[0].bytes)->size(), licencePhoto->size());
    EXPECT_EQ(Image::fromData(photos[1].bytes)->size(), insurancePhoto->size());

    EXPECT_EQ(hud().text, "订单已生成");
    EXPECT_EQ(hud().kind, HUDKind::Success);
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTTestCarVC", "KMGoToPayVC" }));
    EXPECT_EQ(pay->allPrice().format(), "135.00");
    EXPECT_EQ(pay->orderNo(), "JT20160301001");
    // The payment screen gets category "3", although the order itself was sent with CategoryID
    // "1".
    EXPECT_EQ(pay->CategoryID(), std::optional<std::string>("3"));
    ASSERT_TRUE(pay->backimage());
    EXPECT_EQ(pay->backimage()->name(), "login_09");

    // Back on the form everything is as it was, nothing is asked again, and
    // another tap makes another order.
    ASSERT_TRUE(back());
    settle();
    EXPECT_TRUE(isShown("沪A12345"));
    EXPECT_TRUE(isShown("加急处理(1天)"));
    // The earlier submit cleared the counts, so 0 shows that returning to the form did not fetch
    // the default address again.
    EXPECT_EQ(server.count("GetDefaultAddress.ashx"), 0u);
    auto second = submit();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->field("ImageCode1"), "20150101101010123");
    EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
}

// One row per plate: the expected kind label, the CategoryID sent, the base price and the
// discounted line.
struct PlateCase {
    const char* plate;
    const char* kind;
    const char* category;
    const char* fee;
    const char* discounted;
};

// A loopback port that takes connections (the kernel completes them) and
// never answers a byte.
class SilentHost {
public:
    SilentHost()
    {
        // bindAnyPort fills port_. With listen and no accept, connections complete in the kernel,
        // but a request to this host then waits for an answer until the client gives up.
        fd_ = loopback::bindAnyPort(port_);
        ::listen(fd_, 8);
    }
    ~SilentHost() { ::close(fd_); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(Inspection, PictureHostThatNeverAnswersLeavesTheFormUsable)
{
    // Shortens the client's default timeout so the silent picture request ends during the test.
    HttpClient::setDefaultTimeout(1);
    SilentHost silent;
    auto record = car("沪A12345");
    // Only the licence picture points at the silent host; the insurance picture is still served by
    // the fake server.
    record["CarDLicensePic"] = silent.url("/dl.png");
    auto form = open();
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array({ record })));
    ASSERT_TRUE(tap("车辆"));
    settle();
    // No settle after this tap: the form must already be on top and usable while the licence
    // picture is pending.
    ASSERT_TRUE(tap("沪A12345"));
    // Nothing has answered the licence picture yet: the form shows the car
    // with the placeholder, and nothing covers it.
    ASSERT_TRUE(topScreenIs<JTTestCarVC>());
    EXPECT_TRUE(isShown("沪A12345"));
    EXPECT_FALSE(hud().visible) << hud().text;
    EXPECT_EQ(form->imageDL()->backgroundImageForState(ControlState::Normal)->name(), "nopicture_01");

    // The picture that does answer takes its place meanwhile.
    auto insuranceShown = [&] { return form->imageIN()->backgroundImageForState(ControlState::Normal)->name() == "in.png"; };
    // Waits up to 5 for the insurance place to show the picture named "in.png".
    ASSERT_TRUE(waitUntil(insuranceShown, 5));
    EXPECT_EQ(form->imageIN()->backgroundImageForState(ControlState::Normal)->pngData(), insurancePhoto->pngData());
    // Leaves the form while the licence request may still be pending. The settle afterwards runs
    // what remains once the form is gone.
    EXPECT_TRUE(back());
    EXPECT_FALSE(topScreenIs<JTTestCarVC>());
    settle();
}

TEST_F(Inspection, ThePlateDecidesKindCategoryAndBasePrice)
{
    const PlateCase cases[] = {
        { "沪A12345", "上海车辆", "1", "￥100", "折后(9.0折): ￥90.00" },
        { "苏E6B789", "外地车辆", "2", "￥120", "折后(9.0折): ￥108.00" },
        // "沪" elsewhere than first does not count.
        { "A沪1234", "外地车辆", "2", "￥120", "折后(9.0折): ￥108.00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plate);
        auto form = open();
        chooseCar(car(c.plate));
        EXPECT_TRUE(isShown(c.kind));
        EXPECT_TRUE(isShown(c.fee)) << screenText();
        EXPECT_TRUE(isShown(c.discounted));
        auto order = submit();
        ASSERT_TRUE(order);
        EXPECT_EQ(order->field("CategoryID"), c.category);
        // Each plate starts on a fresh app, so no choice carries into the next case.
        startOver();
    }
}

TEST_F(Inspection, UrgentBeforeAnyCarIsKeptAndPricedOnceACarIsChosen)
{
    auto form = open();
    chooseSpeed("加急处理");
    // Choosing urgent before any car shows a prompt, yet keeps Speed "2" and the urgent label. The
    // price stays the bare 100 until a car decides the base.
    EXPECT_EQ(hud().text, "请先选中种类");
    EXPECT_TRUE(isShown("加急处理(1天)"));
    EXPECT_TRUE(isShown("￥100"));
    EXPECT_EQ(form->param().Speed, "2");

    chooseCar(car("苏E6B789"));
    // The other-region base plus the kept surcharge: 120 + 50. 0.9 of the 170 gives the Fee of
    // 153.00 checked below.
    EXPECT_TRUE(isShown("￥120 + ￥50"));
    // A redraw after an address was picked keeps the other-region price.
    server.reply("GetAddressList.ashx", Reply::envelope(1, Json::array({ address() })));
    // The address row opens the address list with flag 1. In that list a row has two spaces
    // between name and phone, unlike the form's single space.
    ASSERT_TRUE(tap("李四 13900000000"));
    settle();
    ASSERT_TRUE(topScreenIs<KMMeAddressVC>());
    EXPECT_EQ(topScreenAs<KMMeAddressVC>()->flag(), 1);
    ASSERT_TRUE(tap("李四  13900000000"));
    settle();
    ASSERT_TRUE(topScreenIs<JTTestCarVC>());
    EXPECT_TRUE(showsInList("￥120 + ￥50"));
    auto order = submit();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->field("Fee"), "153.00");
    EXPECT_EQ(order->field("Speed"), "2");

    // Back to normal: the surcharge goes.
    ASSERT_TRUE(back());
    settle();
    // Back to normal speed: the surcharge goes, giving 120 and 0.9 × 120 = 108.00.
    chooseSpeed("普通处理");
    EXPECT_TRUE(isShown("￥120"));
    EXPECT_TRUE(isShown("折后(9.0折): ￥108.00"));
}

// Each case lets exactly one check fail, and `message` is the error that must stop the submission.
struct CheckCase {
    const char* name;
    Json account; // stored-account fields over the signed-in user's
    bool prices; // the shared prices have arrived
    bool defaultAddress; // the user has a default address
    bool chooseCar;
    bool carPhotos; // the chosen car has stored photos and codes
    const char* message;
};

TEST_F(Inspection, EachFailingCheckStopsTheSubmissionWithItsMessage)
{
    const Json licence = { { "HaveDriveLicense", "1" } };
    const CheckCase cases[] = {
        { "no driving licence on file", { { "HaveDriveLicense", "0" } }, true, true, true, true, "您还没有添加驾驶证资料，请完善驾驶证资料" },
        { "licence value missing", Json::object(), true, true, true, true, "您还没有添加驾驶证资料，请完善驾驶证资料" },
        { "no prices yet", licence, false, true, true, true, "未获取到价格,请检查网络连接状况" },
        { "no car", licence, true, true, false, true, "请选择车辆" },
        { "no address", licence, true, false, true, true, "请选择收件地址" },
        { "car without stored photos", licence, true, true, true, false, "请上传行驶证" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveAccount(c.account);
        // Drops the prices set in prepareApp, so the form has none.
        if (!c.prices)
            JTPricesTool::resetSharedInstance();
        server.reply("GetDefaultAddress.ashx", Reply::envelope(1, c.defaultAddress ? Json::array({ address() }) : Json::array()));
        open();
        if (c.chooseCar)
            chooseCar(car("沪A12345", c.carPhotos, c.carPhotos));
        // Clears earlier messages, such as the one shown on loading, before the submission is
        // tried.
        HUD::reset();
        EXPECT_FALSE(submit());
        EXPECT_EQ(lastError(), c.message);
        // Only the licence gate leaves the form.
        EXPECT_EQ(topScreenIs<JTDriveLicenceVC>(), std::string(c.message).rfind("您还没有添加驾驶证资料", 0) == 0);
        startOver();
    }
}

TEST_F(Inspection, TheLicenceGateOpensTheDrivingLicenceScreen)
{
    saveAccount(Json { { "HaveDriveLicense", "0" } });
    open();
    // Told on loading; nothing is blocked.
    EXPECT_EQ(hud().text, "您还没有添加驾驶证资料，无法使用代验车功能");
    EXPECT_FALSE(submit());
    ASSERT_TRUE(topScreenIs<JTDriveLicenceVC>());
    EXPECT_EQ(title(), "驾驶证");
    // Shown once the licence screen has loaded: its loading indicator does
    // not cover the message.
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "您还没有添加驾驶证资料，请完善驾驶证资料");
}

TEST_F(Inspection, NoLoadingMessageWithoutAStoredLicenceValue)
{
    saveAccount(Json::object());
    open();
    // Without a stored licence value there is no warning on loading, though submitting is still
    // stopped.
    EXPECT_FALSE(hud().visible) << hud().text;
}

TEST_F(Inspection, ACarWithoutPhotosAsksForEachUntilBothArePicked)
{
    auto form = open();
    chooseCar(car("沪A12345", false, false));
    // A car without stored photos shows "上传" on the rows. A picked licence photo then satisfies
    // only the licence check, so submitting stops at the insurance photo.
    EXPECT_TRUE(isShown("上传"));
    EXPECT_FALSE(isShown("已上传"));
    pickPhotoFor("行驶证", licencePhoto);
    EXPECT_TRUE(form->ifImgDL());
    EXPECT_FALSE(submit());
    EXPECT_EQ(hud().text, "请上传交强险第三联");

    pickPhotoFor("交强险第三联", insurancePhoto);
    EXPECT_TRUE(form->ifImgIN());
    // Picked photos do not change what the rows say.
    EXPECT_FALSE(isShown("已上传"));
    auto order = submit();
    ASSERT_TRUE(order);
    // Both codes are generated at submission. They share the 14 characters up to the second, yet
    // still differ.
    const auto code1 = order->field("ImageCode1");
    const auto code2 = order->field("ImageCode2");
    EXPECT_TRUE(isImageCodeOfToday(code1)) << code1;
    EXPECT_TRUE(isImageCodeOfToday(code2)) << code2;
    // Made in the same second, the two codes still differ.
    EXPECT_EQ(code1.substr(0, 14), code2.substr(0, 14));
    EXPECT_NE(code1, code2);
    auto photos = order->fileParts();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(Image::fromData(photos[0].bytes)->size(), licencePhoto->size());
    EXPECT_EQ(Image::fromData(photos[1].bytes)->size(), insurancePhoto->size());
}

TEST_F(Inspection, APhotoRowWithoutACarAsksForTheCarFirst)
{
    open();
    // Without a car, a photo row shows a prompt and opens no picker sheet.
    ASSERT_TRUE(tap("行驶证"));
    EXPECT_EQ(hud().text, "请先选择车辆");
    EXPECT_FALSE(sheet().shown);
}

TEST_F(Inspection, AStoredPictureWithoutItsCodeIsSentUnderANewCode)
{
    Json record = car("沪A12345");
    record.erase("CarDLicensePicNo");
    open();
    chooseCar(record);
    auto order = submit();
    ASSERT_TRUE(order);
    // Only the licence code is missing: it gets a new code of the current minute, while the stored
    // insurance code is sent as it was. Both stored pictures are still uploaded.
    EXPECT_TRUE(isImageCodeOfToday(order->field("ImageCode1"))) << order->field("ImageCode1");
    EXPECT_EQ(order->field("ImageCode2"), "20150101101010456");
    EXPECT_EQ(order->fileParts().size(), 2u);
}

TEST_F(Inspection, ChoosingAnotherCarDropsPhotosPickedForTheFormerOne)
{
    open();
    chooseCar(car("沪A12345", false, false));
    pickPhotoFor("行驶证", licencePhoto);
    pickPhotoFor("交强险第三联", insurancePhoto);
    chooseCar(car("苏E6B789", false, false));
    // Photos picked for the first car are gone after the switch, so the check stops at the licence
    // photo.
    EXPECT_FALSE(submit());
    EXPECT_EQ(hud().text, "请上传行驶证");
}

// The form is drawn again for every car chosen: a car without stored
// photos shows "上传" on both rows and the placeholder's height, whatever
// the car before it had.
TEST_F(Inspection, SwitchingToACarWithoutStoredPhotosRedrawsBothPhotoRows)
{
    auto form = open();
    const double width = Screen::mainBounds().width() - 20;
    // As the empty form shows the placeholder.
    const double placeholderHeight = form->tableView()->rectForFooter(2).height();
    // The licence footer scales the 74x36 photo to the row width plus 20. A 390-wide screen gives
    // 370 × 36 / 74 + 20 = 200.
    const double licenceHeight = width * 36 / 74 + 20;
    // The two heights must differ, or the later equality would not prove a redraw.
    ASSERT_NE(placeholderHeight, licenceHeight);
    chooseCar(car("沪A12345"));
    EXPECT_TRUE(isShown("已上传"));
    EXPECT_DOUBLE_EQ(form->tableView()->rectForFooter(2).height(), licenceHeight);

    chooseCar(car("苏E6B789", false, false));
    EXPECT_TRUE(isShown("上传"));
    EXPECT_FALSE(isShown("已上传"));
    EXPECT_DOUBLE_EQ(form->tableView()->rectForFooter(2).height(), placeholderHeight);
    EXPECT_DOUBLE_EQ(form->tableView()->rectForFooter(3).height(), placeholderHeight);
    EXPECT_FALSE(submit());
    EXPECT_EQ(hud().text, "请上传行驶证");
}

TEST_F(Inspection, WithoutDefaultAddressTheAccountIsShownUntilOneIsChosen)
{
    server.reply("GetDefaultAddress.ashx", Reply::envelope(1, Json::array()));
    auto form = open();
    EXPECT_TRUE(showsInList("请选择地址"));
    // With no default address, the row prompts and shows the account's nickname and login name,
    // while Address and UserName stay empty.
    EXPECT_TRUE(showsInList("小王 13800000000"));
    EXPECT_FALSE(form->param().Address.hasValue());
    EXPECT_FALSE(form->param().UserName.hasValue());
    chooseCar(car("沪A12345"));
    EXPECT_FALSE(submit());
    EXPECT_EQ(hud().text, "请选择收件地址");

    Json other = address();
    other["AddressLocation3"] = "浦东新区";
    other["AddressLocationDetail"] = "世纪大道1号";
    server.reply("GetAddressList.ashx", Reply::envelope(1, Json::array({ other })));
    ASSERT_TRUE(tap("小王 13800000000"));
    settle();
    // Choosing from the list fills the address, name and phone the order then sends.
    ASSERT_TRUE(tap("李四  13900000000"));
    settle();
    EXPECT_TRUE(isShown("上海市上海市浦东新区世纪大道1号"));
    auto order = submit();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->field("Address"), "上海市上海市浦东新区世纪大道1号");
    EXPECT_EQ(order->field("UserName"), "李四");
    EXPECT_EQ(order->field("Tel"), "13900000000");
}

TEST_F(Inspection, AFailedDefaultAddressIsToldAndLeavesTheAddressEmpty)
{
    // A Code 0 answer and an HTTP 500 must both give the same message and leave the address empty.
    const Reply replies[] = { Reply::envelope(0, "系统繁忙"), Reply::withStatus(500) };
    for (const auto& reply : replies) {
        server.reply("GetDefaultAddress.ashx", reply);
        auto form = open();
        EXPECT_EQ(hud().text, "地址获取失败");
        EXPECT_FALSE(form->param().Address.hasValue());
        EXPECT_EQ(form->labAddress()->text(), "");
        startOver();
    }
}

TEST_F(Inspection, AFailedOrderIsToldAndTheFormStays)
{
    struct Case {
        Reply reply;
        const char* message;
    };
    const Case cases[] = {
        { Reply::envelope(0, "车辆信息有误"), "车辆信息有误" },
        { Reply::withStatus(500), "提交代验车申请失败" },
        { Reply::envelope(0, nullptr), "提交代验车申请失败" },
        // A success without an order number is no order to pay.
        { Reply::envelope(1, ""), "提交代验车申请失败" },
        { Reply::envelope(1, nullptr), "提交代验车申请失败" },
        { Reply::envelope(1, Json::array({ "V1" })), "提交代验车申请失败" },
        { Reply::json({ { "Code", 1 } }), "提交代验车申请失败" },
    };
    // One form serves all the cases, so each failure must leave it usable for the next submission.
    auto form = open();
    chooseCar(car("沪A12345"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        server.reply(kOrderHandler, c.reply);
        // The order was sent each time; the failure comes from the reply.
        ASSERT_TRUE(submit());
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_TRUE(topScreenIs<JTTestCarVC>());
        EXPECT_TRUE(isShown("沪A12345"));
    }
}

TEST_F(Inspection, AnAccountWithoutAFactorPaysTheUndiscountedTotal)
{
    saveAccount(Json { { "HaveDriveLicense", "1" } }, false);
    open();
    chooseCar(car("沪A12345"));
    // No factor shows 10.0折, and the full 100.00 is sent and paid.
    EXPECT_TRUE(isShown("折后(10.0折): ￥100.00")) << screenText();
    auto order = submit();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->field("Fee"), "100.00");
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->allPrice().format(), "100.00");
}

// A factor the account gives and that cannot be read prices nothing: no
// discounted price is shown and nothing is ordered, in the words the server
// refuses such an order with.
TEST_F(Inspection, AnUnreadableDiscountShowsNoDiscountedPriceAndOrdersNothing)
{
    saveAccount(Json { { "HaveDriveLicense", "1" }, { "LevelInfo", Json::array({ Json { { "LevelID", "2" }, { "LevelDiscount", "九折" } } }) } });
    open();
    chooseCar(car("沪A12345"));
    // The unreadable factor replaces the discounted line with a message, and the submission is
    // refused before anything is sent.
    EXPECT_TRUE(isShown("会员折扣有误")) << screenText();
    EXPECT_FALSE(isShown("折后(10.0折): ￥100.00"));
    EXPECT_FALSE(submit());
    EXPECT_EQ(hud().text, "会员折扣有误，暂不能下单，请联系客服");
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_TRUE(topScreenIs<JTTestCarVC>());
}

// 180.90 + 40.20 is 221.10, and 0.85 of it 187.935: exactly half a fen,
// which rounds up. Single precision shows, sends and pays a fen less.
TEST_F(Inspection, AnUrgentTotalIsDiscountedExactlyToTheFen)
{
    Json user = { { "UserID", "42" }, { "UserName", "13800000000" }, { "HaveDriveLicense", "1" },
        { "LevelInfo", Json::array({ Json { { "LevelID", "3" }, { "LevelDiscount", "0.85" } } }) } };
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user));
    // Only the Shanghai and surcharge prices change; the other-region price from prepareApp stays,
    // unused here.
    auto prices = JTPricesTool::sharedInstance();
    prices->PriceValidateCarSH = "180.90";
    prices->PriceValidateCarAdd = "40.20";
    auto form = open();
    chooseCar(car("沪A12345"));
    chooseSpeed("加急处理");
    EXPECT_TRUE(isShown("￥180.90 + ￥40.20")) << screenText();
    EXPECT_TRUE(isShown("折后(8.5折): ￥187.94")) << screenText();
    EXPECT_EQ(form->allPrices().format(), "221.10");
    auto order = submit();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->field("Fee"), "187.94");
    auto pay = topScreenAs<KMGoToPayVC>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->allPrice().format(), "187.94");
}

TEST_F(Inspection, EveryVisitStartsWithAnEmptyForm)
{
    open();
    chooseCar(car("沪A12345"));
    chooseSpeed("加急处理");
    // A second open pushes a new form, which starts with no car and Speed "1" whatever the first
    // form held.
    auto again = open();
    EXPECT_TRUE(isShown("请选择"));
    EXPECT_TRUE(isShown("普通处理(2天)"));
    EXPECT_FALSE(again->carModel());
    EXPECT_EQ(again->param().Speed, "1");
}

TEST_F(Inspection, ATapOnAPhotoShowsItFullScreen)
{
    open();
    chooseCar(car("沪A12345"));
    // Tapping the licence picture opens the full-screen browser holding that same picture.
    ASSERT_TRUE(tapImage("dl.png"));
    auto shown = SJAvatarBrowser::currentview();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->image());
    EXPECT_EQ(shown->image()->pngData(), licencePhoto->pngData());
    // Moves the tester's clock on by one second after the browser opens.
    advance(1);
}

}
