/*
 * Runs a form with plate, time, place and photo rows in a grouped table, a footer holding the
 * photo button, and a submit button below the table. Each input is created lazily and moved into
 * every rebuilt cell, so its text survives reloadData. The place can come from the device location
 * through a reverse geocoder, from a saved address, or from typing, and replaceablePlace_ decides
 * when an automatic value may overwrite the field. gotoPay checks the licence, the fee and every
 * input, uploads the photo with the fields, and pops to the root on a reply code of 1. Keyboard
 * notifications lift the whole view while the keyboard is up.
 */
#include "services/JTApplyVC.h"

#include "vehicles/JTMyCarVC.h"
#include "base/PKTheme.h"
#include "services/JTServiceForm.h"

#include "base/JTPricesTool.h"
#include "base/PKReplyText.h"
#include "base/KLAccountTool.h"
#include "base/PKExtension.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/SJAvatarBrowser.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"


using namespace platform;

namespace {

const Color kApplyTitleColor = Color::rgb(67, 67, 67);
const Color kApplyFieldColor = Color::rgb(86, 86, 86);

}

// Hears the location service for the form, and the answer of one geocoder:
// the services keep only weak links to their delegates, and a geocoder's
// answer names the geocoder it comes from.
class JTApplyVC::Locator : public LocationServiceDelegate {
public:
    explicit Locator(std::weak_ptr<JTApplyVC> form)
        : form_(std::move(form))
    {
    }
    // Forwards only while the form is alive; a report after the form is gone is dropped.
    void didUpdateUserLocation(MapCoordinate location) override
    {
        if (auto form = form_.lock())
            form->didUpdateUserLocation(location);
    }

private:
    std::weak_ptr<JTApplyVC> form_;
};

namespace {

// Tags a geocoder's answer with the search number that was current when that geocoder was made, so
// the form can tell an old answer from the latest one.
class GeocoderAnswer : public ReverseGeoCodeSearchDelegate {
public:
    GeocoderAnswer(std::weak_ptr<JTApplyVC> form, int searcher)
        : form_(std::move(form))
        , searcher_(searcher)
    {
    }
    void onGetReverseGeoCodeResult(const ReverseGeoCodeResult& result, int error) override
    {
        if (auto form = form_.lock())
            form->onGetReverseGeoCodeResult(searcher_, error, result.address);
    }

private:
    std::weak_ptr<JTApplyVC> form_;
    int searcher_;
};

}

JTApplyVC::~JTApplyVC()
{
    // Drops any notification registrations still keyed to this form, for example when it is
    // destroyed without disappearing first.
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::string JTApplyVC::currentTimeText()
{
    // Formats the current wall time to the minute, the same shape toobarDonBtnHaveClick produces.
    return DateFormatter("yyyy-MM-dd HH:mm").format(Clock::current().wallTime());
}

// Loading.

void JTApplyVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("违停解答");
    keyboardShow_ = false;
    setupTable();
    setupSubmitButton();
    // locator_ keeps the delegate alive for as long as the form holds it.
    locator_ = std::make_shared<Locator>(sharedSelf(this));
    locService_ = std::make_shared<LocationService>();
    locService_->setDelegate(std::weak_ptr<LocationServiceDelegate>(locator_));
    // locating_ is set before the service starts, so the first report is accepted. Reports that
    // arrive before viewWillAppear sets onScreen_ are ignored, but locating_ stays true, so a
    // later report is still used.
    locating_ = true;
    locService_->startUserLocationService();
    // This only warns; the form still loads, and gotoPay repeats the check and opens the licence
    // screen.
    checkLicenceOnLoad();
}

void JTApplyVC::setupTable()
{
    // The table stops 60 points above the bottom, which leaves room for the 40-high submit button
    // at height − 50.
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, view()->width(), view()->height() - 60 }, TableViewStyle::Grouped);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
}

void JTApplyVC::setupSubmitButton()
{
    submitButton_ = std::make_shared<Button>(Rect { 10, view()->height() - 50, view()->width() - 20, 40 });
    auto& button = submitButton_;
    button->setTitle("提交解答资料");
    button->setTitleColor(Color::white());
    button->setTitleColor(Color { 0.859, 0.859, 0.859, 1 }, ControlState::Highlighted);
    button->setBackgroundColor(kThemeColor);
    button->setCornerRadius(3);
    button->addTarget(ControlEvent::TouchUpInside, *this, &JTApplyVC::gotoPay);
    view()->addSubview(button);
}

void JTApplyVC::checkLicenceOnLoad()
{
    auto account = KLAccountTool::GetAccount();
    if (account && account->HaveDriveLicense.hasValue() && account->HaveDriveLicense.str() == "0")
        HUD::showError("您还没有添加驾驶证资料，无法使用违停解答功能");
}

void JTApplyVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    onScreen_ = true;
    auto& center = NotificationCenter::defaultCenter();
    // Removing first keeps a repeated appearance from registering the keyboard handlers twice.
    center.removeObserver(this);
    // An aliasing shared_ptr that shares the form's ownership but points at this, so the owner key
    // has the same address that removeObserver is later given.
    std::weak_ptr<void> owner = std::shared_ptr<void>(sharedSelf(this), this);
    center.addObserver(owner, Keyboard::kWillShowNotification, nullptr, weakAction(*this, &JTApplyVC::keyboardWillShow));
    center.addObserver(owner, Keyboard::kWillHideNotification, nullptr, weakAction(*this, &JTApplyVC::keyboardWillHide));
}

void JTApplyVC::viewWillDisappear(bool animated)
{
    PKViewController::viewWillDisappear(animated);
    // A late geocoding answer must reach no screen; only the next location
    // report that comes while the form is shown makes a geocoder that
    // answers the form again.
    searcherHasDelegate_ = false;
    onScreen_ = false;
}

void JTApplyVC::viewDidDisappear(bool animated)
{
    PKViewController::viewDidDisappear(animated);
    // The keyboard handlers stay registered until the form has fully disappeared, so a hide
    // notification during the transition can still lower the view.
    stopObservingKeyboard();
}

void JTApplyVC::stopObservingKeyboard()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void JTApplyVC::BackPopController()
{
    PKViewController::BackPopController();
    // Leaving through the back action also takes down any open date picker.
    removeDatePicker();
}

// The inputs.

std::shared_ptr<TextField> JTApplyVC::makeField(const std::string& placeholder, double width)
{
    // Every input is a right-aligned field 30 points high with its placeholder in the field
    // colour; the width decides where it sits in the 200-wide accessory area.
    auto field = std::make_shared<TextField>(Rect { 0, 0, width, 30 });
    field->setFont(Font::system(14));
    field->setTextAlignment(TextAlignment::Right);
    field->setTintColor(kApplyFieldColor);
    field->setAttributedPlaceholder(AttributedString(placeholder, Font::system(14), kApplyFieldColor));
    return field;
}

const std::shared_ptr<TextField>& JTApplyVC::textCarNo()
{
    if (!textCarNo_) {
        textCarNo_ = makeField("请选择", 150);
        // The plate and the time are not typed: these fields only show what the car picker and the
        // date picker set.
        textCarNo_->setUserInteractionEnabled(false);
    }
    return textCarNo_;
}

const std::shared_ptr<TextField>& JTApplyVC::textTime()
{
    if (!textTime_) {
        textTime_ = makeField("请选择时间", 183);
        textTime_->setUserInteractionEnabled(false);
        // The time starts at now, so a form submitted without touching the time row passes the
        // time check.
        textTime_->setText(currentTimeText());
    }
    return textTime_;
}

const std::shared_ptr<TextField>& JTApplyVC::textAddress()
{
    if (!textAddress_) {
        textAddress_ = makeField("请输入地址", 183);
        textAddress_->setKeyboardType(KeyboardType::EmailAddress);
        textAddress_->setReturnKeyType(ReturnKeyType::Done);
        // The form is the delegate, so Return reaches shouldReturn and closes the keyboard.
        textAddress_->setDelegate(sharedSelf(this));
    }
    return textAddress_;
}

const std::shared_ptr<Button>& JTApplyVC::image()
{
    if (!image_) {
        const double width = Screen::mainBounds().width() - 20;
        // Initial frame: on a 375 screen the button is 355 × 18 / 37 ≈ 172.7 high; viewForFooter
        // re-frames it every time the footer is built.
        image_ = std::make_shared<Button>(Rect { 10, 10, width, width * 18 / 37 });
        image_->setBackgroundImage(Image::named(kPlaceholderImage));
        image_->addTarget(ControlEvent::TouchUpInside, *this, &JTApplyVC::clickedImage);
    }
    return image_;
}

bool JTApplyVC::shouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// The table.

std::shared_ptr<TableViewCell> JTApplyVC::cellForRow(TableView&, IndexPath indexPath)
{
    static const char* const titles[] = { "车牌号", "时间", "地点", "违停单照片" };
    // Cells are built new for every row and never dequeued; the lazily created fields and the
    // photo button are moved into them instead.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, std::string());
    // The modulo keeps any row number inside the four titles.
    cell->textLabel()->setText(titles[indexPath.row % 4]);
    cell->textLabel()->setFont(Font::system(14));
    cell->textLabel()->setTextColor(kApplyTitleColor);
    if (indexPath.row == 3) {
        auto example = std::make_shared<Button>(Rect { 90, 7.5, 30, 30 });
        example->setImage(Image::named("home_apply"));
        example->addTarget(ControlEvent::TouchUpInside, *this, &JTApplyVC::exampleBtnClick);
        cell->contentView()->addSubview(example);
        // This reads pic_, so the reloadData in setPhoto switches the detail to the uploaded text.
        cell->detailTextLabel()->setText(pic_ ? "已上传" : "上传");
        cell->detailTextLabel()->setFont(Font::system(14));
        cell->detailTextLabel()->setTextColor(kThemeColor);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    auto area = std::make_shared<View>(Rect { 0, 0, 200, 30 });
    // Rows 0–2 share the same field objects, which are detached from their previous cell before
    // being added here. Each field's right edge sits 17 points from the area's right: x = 200 − 17
    // − 150 = 33 for the plate and 200 − 17 − 183 = 0 for the time and place.
    auto field = indexPath.row == 0 ? textCarNo() : indexPath.row == 1 ? textTime() : textAddress();
    field->removeFromSuperview();
    field->setFrame({ 200 - 17 - field->width(), 0, field->width(), 30 });
    area->addSubview(field);
    // Rows 0 and 1 get an arrow at x 188, inside the 17-point gap to the right of the field. Row 2
    // gets a locate button instead and no selection highlight, because it is edited by typing.
    if (indexPath.row < 2) {
        auto arrow = std::make_shared<ImageView>(Rect { 188, 9, 12, 12 });
        arrow->setImage(Image::named("home_04"));
        area->addSubview(arrow);
    } else {
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto locate = std::make_shared<Button>(Rect { 60, 11.5, 18, 22 });
        locate->setImage(Image::named("location_02"));
        locate->addTarget(ControlEvent::TouchUpInside, *this, &JTApplyVC::StartLocation);
        cell->contentView()->addSubview(locate);
    }
    cell->setAccessoryView(area);
    return cell;
}

double JTApplyVC::heightForFooter(TableView&, int)
{
    const double width = Screen::mainBounds().width() - 20;
    // Falls back to 18:37 when there is no photo or its width is zero, which keeps the division
    // from running on zero.
    double ratio = 18.0 / 37.0;
    if (pic_ && pic_->size().width > 0)
        ratio = pic_->size().height / pic_->size().width;
    return width * ratio + 20;
}

std::shared_ptr<View> JTApplyVC::viewForFooter(TableView& tableView, int section)
{
    const double width = Screen::mainBounds().width();
    const double height = heightForFooter(tableView, section);
    auto band = std::make_shared<View>(Rect { 0, 0, width, height });
    band->setBackgroundColor(Color::white());
    auto area = image();
    // The one photo button moves into each newly built white band and is re-framed with a 10-point
    // inset.
    area->removeFromSuperview();
    area->setFrame({ 10, 10, width - 20, height - 20 });
    band->addSubview(area);
    return band;
}

void JTApplyVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    // Any tap on the table closes an open date picker first; a tap on the time row then opens a
    // fresh one.
    removeDatePicker();
    switch (indexPath.row) {
    case 0: chooseCar(); break;
    case 1: chooseTime(); break;
    case 3: choosePhoto(); break;
    // The place row is edited in its own field, so selecting it does nothing.
    default: break;
    }
}

// The car.

void JTApplyVC::chooseCar()
{
    auto picker = std::make_shared<JTMyCarVC>(Image::named("login_09"));
    // The car picker reports back through JTMyCarVCDidSelectCar, which fills the plate field.
    picker->setDelegate(sharedSelf(this));
    if (auto stack = navigationController())
        stack->pushViewController(picker, true);
}

void JTApplyVC::JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car)
{
    if (car)
        textCarNo()->setText(car->CarNo.str());
}

// The time.

void JTApplyVC::chooseTime()
{
    auto bounds = Screen::mainBounds();
    datePickView_ = std::make_shared<HYDatePickerView>(Rect { 0, bounds.height() - 200, bounds.width(), 200 });
    datePickView_->setBackgroundColor(Color::white());
    datePickView_->setDelegate(sharedSelf(this));
    // A ticket lies in the past: the wheels offer the moments up to now.
    datePickView_->setOffer(HYMDatePicker::Offer::PastUpToNow);
    datePickView_->show();
}

void JTApplyVC::removeDatePicker()
{
    if (!datePickView_)
        return;
    datePickView_->remove();
    // Reset after remove, so a second call does nothing and a later chooseTime starts clean.
    datePickView_.reset();
}

void JTApplyVC::toobarDonBtnHaveClick(HYDatePickerView&, const Text& resultString)
{
    std::string shown;
    // The picker's result is parsed with seconds and shown to the minute; an empty or unparsable
    // result falls back to the current time rather than leaving the field blank.
    if (resultString.hasValue()) {
        if (auto moment = DateFormatter("yyyy-MM-dd HH:mm:ss").parse(resultString.str()))
            shown = DateFormatter("yyyy-MM-dd HH:mm").format(*moment);
    }
    textTime()->setText(shown.empty() ? currentTimeText() : shown);
}

// The place.

void JTApplyVC::StartLocation()
{
    // The user asks for the place: the answer may replace what the field
    // holds now, but not what the user types while it is on its way.
    replaceablePlace_ = textAddress()->text();
    // With locating_ set, the next location report starts a geocode; the flag clears once a
    // geocode request is sent.
    locating_ = true;
    if (locService_)
        locService_->startUserLocationService();
}

void JTApplyVC::didUpdateUserHeading(double latitude, double longitude, double heading)
{
    // A heading update is treated as a fresh location report, and the heading itself is only
    // logged.
    Log::write("heading is " + std::to_string(heading));
    didUpdateUserLocation({ latitude, longitude });
}

void JTApplyVC::didUpdateUserLocation(MapCoordinate location)
{
    // Reports are ignored unless a locate is pending and the form is on screen.
    if (!locating_ || !onScreen_)
        return;
    // Each geocode gets a new number, and onGetReverseGeoCodeResult ignores answers carrying an
    // older one: if two reports send searches 3 and 4, a late answer for 3 is dropped.
    ++searcher_;
    searcherHasDelegate_ = true;
    // The geocoder and its answer object are kept in fields so they live until the answer arrives;
    // replacing them releases the previous search's pair.
    geocoder_ = std::make_shared<ReverseGeoCodeSearcher>();
    geocoderAnswer_ = std::make_shared<GeocoderAnswer>(sharedSelf(this), searcher_);
    geocoder_->setDelegate(geocoderAnswer_);
    // Once a request is sent, location updates stop and locating_ clears; if sending fails, the
    // service keeps running and the next report tries again.
    if (geocoder_->reverseGeoCode(location)) {
        Log::write("反geo检索发送成功");
        locating_ = false;
        if (locService_)
            locService_->stopUserLocationService();
    } else {
        Log::write("反geo检索发送失败");
    }
}

void JTApplyVC::onGetReverseGeoCodeResult(int searcher, int error, const std::string& address)
{
    // Drops answers from older searches. It also drops any answer after the form disappeared or
    // opened the licence screen, until a new report while the form is shown sets the flag again.
    if (searcher != searcher_ || !searcherHasDelegate_)
        return;
    if (error != 0) {
        Log::write("抱歉，未找到结果");
        return;
    }
    Log::write(address);
    auto field = textAddress();
    // An answer fills only an empty field, or one whose text still equals replaceablePlace_;
    // anything typed since is kept. For example, if the field held A when locate was tapped and
    // the user then typed B, the answer is ignored.
    if (!field->text().empty() && field->text() != replaceablePlace_)
        return;
    field->setText(address);
    // Remembered so that a later answer may replace this address too.
    replaceablePlace_ = address;
}

void JTApplyVC::setAddressFrom(const KMAddressListModel& address)
{
    textAddress()->setText(JTServiceForm::addressText(address));
    // A saved address also becomes replaceable, so a later geocoding answer may overwrite it.
    replaceablePlace_ = textAddress()->text();
    tableView_->reloadData();
}

void JTApplyVC::getAddress()
{
    auto account = KLAccountTool::GetAccount();
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kAddressHandler, Params { { "UserID", account ? account->UserID.str() : std::string() } }, ModelClass<KMAddressListModel>(),
        [screen](RecordList<KMAddressListModel> addresses, int code) {
            // Only a reply code of 1 counts as success; the first returned address is then
            // applied.
            if (code != 1) {
                HUD::showError("地址获取失败");
                return;
            }
            // No default address leaves the place as it was.
            if (!addresses.empty())
                screen->setAddressFrom(*addresses.front());
        },
        [](const HttpError&) { HUD::showError("地址获取失败"); });
}

void JTApplyVC::addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model)
{
    if (model)
        setAddressFrom(*model);
}

// The photo.

void JTApplyVC::choosePhoto()
{
    PKPhotoSheet::choose(*this, &JTApplyVC::setPhoto);
}

void JTApplyVC::setPhoto(const std::shared_ptr<Image>& picture)
{
    // pic_ is what gotoPay checks and uploads and what the footer height follows; the button image
    // only displays it.
    pic_ = picture;
    image()->setBackgroundImage(picture);
    tableView_->reloadData();
}

void JTApplyVC::clickedImage()
{
    auto shown = std::make_shared<ImageView>();
    shown->setImage(image()->backgroundImageForState(ControlState::Normal));
    SJAvatarBrowser::showImage(shown, sharedSelf(this));
}

std::shared_ptr<View> JTApplyVC::viewForZooming(ScrollView&)
{
    return SJAvatarBrowser::currentview();
}

void JTApplyVC::didZoom(ScrollView& scrollView)
{
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

// The example overlay.

void JTApplyVC::exampleBtnClick()
{
    // A second tap while the example is open does nothing; applyView_ marks the overlay as open
    // until clearView runs.
    if (applyView_)
        return;
    auto bounds = view()->bounds();
    applyView_ = std::make_shared<View>(bounds);
    applyView_->setBackgroundColor(Color::rgb(128, 128, 128));
    applyView_->setAlpha(0.4);
    // The white panel is 363 high and ends 60 above the view's bottom, so a 667-high view puts it
    // at y 244; the 277×343 example image is centred horizontally inside it.
    imageView_ = std::make_shared<View>(Rect { 10, bounds.height() - 423, bounds.width() - 20, 363 });
    imageView_->setBackgroundColor(Color::white());
    exampleImageView_ = std::make_shared<ImageView>(Rect { (imageView_->width() - 277) / 2, 10, 277, 343 });
    exampleImageView_->setImage(Image::named("example554x686@2x.jpg"));
    cancelBtn_ = std::make_shared<Button>(Rect { 10, bounds.height() - 50, bounds.width() - 20, 40 });
    cancelBtn_->setBackgroundColor(Color::white());
    cancelBtn_->setTitle("取消");
    cancelBtn_->setTitleColor(kThemeColor);
    cancelBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTApplyVC::clearView);
    // Stacked in order over the table and the submit button: grey scrim, white panel, then the
    // cancel button on top.
    view()->addSubview(applyView_);
    view()->addSubview(imageView_);
    imageView_->addSubview(exampleImageView_);
    view()->addSubview(cancelBtn_);
}

void JTApplyVC::clearView()
{
    // Each part is removed and then released, so the guard in exampleBtnClick lets a later tap
    // build a fresh overlay.
    for (const std::shared_ptr<View>& part : { applyView_, imageView_, std::static_pointer_cast<View>(exampleImageView_),
             std::static_pointer_cast<View>(cancelBtn_) })
        if (part)
            part->removeFromSuperview();
    applyView_.reset();
    imageView_.reset();
    exampleImageView_.reset();
    cancelBtn_.reset();
}

// The keyboard.

void JTApplyVC::keyboardWillShow(const Notification& note)
{
    // keyboardShow_ stops repeated will-show notifications from lifting the view by kKeyboardLift
    // more than once.
    if (keyboardShow_)
        return;
    keyboardShow_ = true;
    double duration = Keyboard::animationDuration(note);
    auto root = view();
    auto frame = root->frame();
    frame.origin.y -= kKeyboardLift;
    View::animate(duration, [root, frame] { root->setFrame(frame); });
}

void JTApplyVC::keyboardWillHide(const Notification& note)
{
    if (!keyboardShow_)
        return;
    keyboardShow_ = false;
    double duration = Keyboard::animationDuration(note);
    auto root = view();
    auto frame = root->frame();
    // Puts the view back at y 0 rather than adding the lift back to the current position.
    frame.origin.y = 0;
    View::animate(duration, [root, frame] { root->setFrame(frame); });
}

// Submitting.

void JTApplyVC::gotoPay()
{
    // Ends editing first, so the keyboard hides and the place field's text is final before it is
    // checked.
    view()->endEditing(true);
    auto account = KLAccountTool::GetAccount();
    if (account && account->HaveDriveLicense.hasValue() && account->HaveDriveLicense.str() == "0") {
        // Stops any pending geocoding answer from filling the place while the licence screen is
        // open.
        searcherHasDelegate_ = false;
        JTServiceForm::openDriveLicence(*this, "您还没有添加驾驶证资料，请添加驾驶证资料");
        return;
    }
    const std::string fee = JTPricesTool::sharedInstance()->PriceAppeal.str();
    // The checks run in this order and only the first failure is shown: with no price and no
    // plate, only the price message appears.
    const std::pair<bool, const char*> checks[] = {
        { fee.empty(), "未获取到价格,请检测网络连接状况" },
        { textCarNo()->text().empty(), "请选择车牌号" },
        { textTime()->text().empty(), "请选择时间" },
        { textAddress()->text().empty(), "请选择地址" },
        { !pic_, "请上传违停单照片" },
    };
    for (const auto& [failed, message] : checks) {
        if (failed) {
            HUD::showError(message);
            return;
        }
    }
    Params params {
        { "UserID", account ? account->UserID.str() : std::string() },
        { "Fee", fee },
        { "CarNo", textCarNo()->text() },
        { "Time", textTime()->text() },
        { "Address", textAddress()->text() },
        { "ImageCode", PKImageCode() },
    };
    HUD::showProgress("保存中...", HUDMaskType::Black);
    auto screen = sharedSelf(this);
    PKRequestTool::requestUpdataImageWithURL(
        kSubmitHandler, PKImages { pic_ }, params,
        [screen](const Json& result, int code) {
            // On failure the form is left as it was, so the user can send it again.
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, "提交申诉资料失败"));
                return;
            }
            HUD::showSuccess("提交解答资料成功,可到我的订单中查看审核结果", 3);
            // On success the whole navigation stack returns to its root, which removes this form.
            if (auto stack = screen->navigationController())
                stack->popToRootViewController(true);
        },
        [](const HttpError&) { HUD::showError("提交申诉资料失败"); });
}

