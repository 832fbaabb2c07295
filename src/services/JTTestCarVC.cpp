/*
 * The agency-inspection order form: a grouped table of car rows (car, plate category, processing
 * speed), a fee row, two photo places (driving licence and compulsory-insurance third copy) and a
 * delivery-address row, with "去支付" below it. Picking a car from JTMyCarVC fills the plate,
 * category and stored pictures and recomputes the fee; the speed sheet, photo sheet and address
 * list each write into the lazily made param_ record, and redraw rebuilds every cell from the
 * lazily made, reused display fields and labels. gotoPay checks the licence gate, discount, price,
 * car, category and address in turn, fills both image codes, sends the record with the pictures
 * and, on an answer with an order number, pushes the payment screen with kOrderInspection.
 */
#include "services/JTTestCarVC.h"

#include "account/KMMeAddressVC.h"
#include "vehicles/JTMyCarVC.h"
#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "base/SJAvatarBrowser.h"
#include "base/JTPricesTool.h"
#include "payment/KMGoToPayVC.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "services/JTServiceForm.h"

using namespace platform;

namespace {

const Color kRowTitleColor = Color::rgb(67, 67, 67);
const Color kTestCarFieldColor = Color::rgb(86, 86, 86);

// An opaque grey with all three channels at `level`, e.g. grey(0.859) for the highlighted "去支付"
// title.
constexpr Color grey(double level) { return { level, level, level, 1 }; }

const char* const kBackImage = "login_09";
const char* const kOrderFailedText = "提交代验车申请失败";
const char* const kArrowImage = "home_04";
const char* const kLocationImage = "location_02";

// Looked up again on each call; showsPlaceholder compares against it by name and by pixels.
std::shared_ptr<Image> placeholderImage() { return Image::named(JTServiceForm::kPlaceholderImage); }

// The no-photo test: a place is empty while it shows the placeholder, by
// name or by the same pixels.
bool showsPlaceholder(const std::shared_ptr<Image>& picture)
{
    // No picture counts as empty, and so does the named placeholder that makePhotoButton and
    // loadCarPictures set.
    if (!picture || picture->name() == JTServiceForm::kPlaceholderImage)
        return true;
    auto placeholder = placeholderImage();
    // Without the placeholder asset there is nothing to compare, so any non-null picture counts as
    // a photo.
    if (!placeholder)
        return false;
    auto png = picture->pngData();
    // A picture with no PNG data also counts as a photo, since only equal, non-empty data matches.
    return !png.empty() && png == placeholder->pngData();
}

// A place's picture is the button's normal-state background; every photo read in this file goes
// through here.
std::shared_ptr<Image> shownPicture(const std::shared_ptr<Button>& slot)
{
    return slot->backgroundImageForState(ControlState::Normal);
}

}

// MARK: - Loading

void JTTestCarVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("代验车");
    // The flags mark pictures picked on this screen, as opposed to the car's stored ones; both
    // start unset.
    ifImgDL_ = false;
    ifImgIN_ = false;
    // The table exists before the address request goes out, so the reply's redraw reaches it.
    setupTable();
    getAddress();
    setupPayButton();
    checkLicenceOnLoad();
}

void JTTestCarVC::viewWillLayoutSubviews()
{
    PKViewController::viewWillLayoutSubviews();
    // Frames are set again on each layout because setup used the bounds known at load time.
    layoutForm();
}

// The table fills the view but the last 60 points, where "去支付" sits.
void JTTestCarVC::layoutForm()
{
    auto bounds = view()->bounds();
    // Both checks let layout run before setup has made the views.
    if (tableView_)
        tableView_->setFrame({ 0, 0, bounds.width(), bounds.height() - 60 });
    if (payButton_)
        payButton_->setFrame({ 10, bounds.height() - 50, bounds.width() - 20, 40 });
}

void JTTestCarVC::setupTable()
{
    auto bounds = view()->bounds();
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, bounds.width(), bounds.height() - 60 }, TableViewStyle::Grouped);
    // The screen is its own data source and delegate; the table methods below answer it.
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
}

void JTTestCarVC::setupPayButton()
{
    auto bounds = view()->bounds();
    payButton_ = std::make_shared<Button>(Rect { 10, bounds.height() - 50, bounds.width() - 20, 40 });
    payButton_->setBackgroundColor(kThemeColor);
    payButton_->setTitle("去支付");
    payButton_->setTitleColor(Color::white());
    payButton_->setTitleColor(grey(0.859), ControlState::Highlighted);
    payButton_->setCornerRadius(3);
    // The tap runs gotoPay, where all submission checks live.
    payButton_->addTarget(ControlEvent::TouchUpInside, *this, &JTTestCarVC::gotoPay);
    view()->addSubview(payButton_);
}

// Only a stored "0" is told on loading; the gate itself acts on submission.
void JTTestCarVC::checkLicenceOnLoad()
{
    auto account = KLAccountTool::GetAccount();
    // A missing value shows nothing here; only an explicit "0" warns, while gotoPay admits only
    // "1".
    if (account && account->HaveDriveLicense.hasValue() && account->HaveDriveLicense == "0")
        HUD::showError("您还没有添加驾驶证资料，无法使用代验车功能");
}

void JTTestCarVC::redraw()
{
    if (tableView_)
        tableView_->reloadData();
}

const JTValidateCarParam& JTTestCarVC::param()
{
    // Made on first use: UserID from the stored account at that moment, speed normal; callers call
    // param() before writing param_ directly.
    if (!param_) {
        param_ = std::make_shared<JTValidateCarParam>();
        if (auto account = KLAccountTool::GetAccount())
            param_->UserID = account->UserID;
        param_->Speed = JTServiceForm::kSpeedNormal;
    }
    return *param_;
}

// MARK: - Display objects

std::shared_ptr<TextField> JTTestCarVC::makeDisplayField(const std::string& placeholder)
{
    auto field = std::make_shared<TextField>(Rect { 0, 0, 150, 30 });
    // Display only: with interaction off, a tap falls through to the row and didSelectRow.
    field->setUserInteractionEnabled(false);
    field->setTextAlignment(TextAlignment::Right);
    field->setFont(Font::system(14));
    field->setTintColor(kTestCarFieldColor);
    field->setAttributedPlaceholder(AttributedString(placeholder, Font::system(14), kTestCarFieldColor));
    return field;
}

const std::shared_ptr<TextField>& JTTestCarVC::textCarNo()
{
    // Made once and reused, so its text survives every cell rebuild.
    if (!textCarNo_)
        textCarNo_ = makeDisplayField("请选择");
    return textCarNo_;
}

const std::shared_ptr<TextField>& JTTestCarVC::textType()
{
    if (!textType_)
        textType_ = makeDisplayField("请选择车辆");
    return textType_;
}

const std::shared_ptr<TextField>& JTTestCarVC::textProcess()
{
    if (!textProcess_) {
        textProcess_ = makeDisplayField("选择类型");
        // Starts at normal, matching the Speed that param() sets.
        textProcess_->setText(JTServiceForm::kSpeedNormalText);
    }
    return textProcess_;
}

const std::shared_ptr<Label>& JTTestCarVC::labFee()
{
    if (!labFee_) {
        labFee_ = std::make_shared<Label>(Rect { 45, 12, 100, 20 });
        labFee_->setTextColor(kThemeColor);
        labFee_->setFont(Font::system(12));
    }
    return labFee_;
}

const std::shared_ptr<Label>& JTTestCarVC::labFinalFee()
{
    if (!labFinalFee_) {
        // Right-aligned, ending 20 points short of the screen's right edge.
        labFinalFee_ = std::make_shared<Label>(Rect { Screen::mainBounds().width() - 150, 12, 130, 20 });
        labFinalFee_->setTextColor(kThemeColor);
        labFinalFee_->setTextAlignment(TextAlignment::Right);
        labFinalFee_->setFont(Font::system(12));
    }
    return labFinalFee_;
}

const std::shared_ptr<Label>& JTTestCarVC::labUserName()
{
    if (!labUserName_) {
        labUserName_ = std::make_shared<Label>(Rect { 48, 10, Screen::mainBounds().width() - 68, 20 });
        labUserName_->setFont(Font::system(14));
    }
    return labUserName_;
}

const std::shared_ptr<Label>& JTTestCarVC::labAddress()
{
    if (!labAddress_) {
        labAddress_ = std::make_shared<Label>(Rect { 48, 30, Screen::mainBounds().width() - 68, 20 });
        labAddress_->setFont(Font::system(12));
    }
    return labAddress_;
}

std::shared_ptr<Button> JTTestCarVC::makePhotoButton()
{
    const double width = Screen::mainBounds().width() - 20;
    // The height follows kSlotRatio until a picture gives its own ratio in photoArea.
    auto button = std::make_shared<Button>(Rect { 10, 10, width, width * kSlotRatio });
    button->setBackgroundImage(placeholderImage());
    button->setContentMode(ContentMode::ScaleToFill);
    // Tapping a picture opens the zoom browser; tapping its row opens the photo sheet.
    button->addTarget(ControlEvent::TouchUpInside, *this, &JTTestCarVC::clickedImage);
    return button;
}

const std::shared_ptr<Button>& JTTestCarVC::imageDL()
{
    if (!imageDL_)
        imageDL_ = makePhotoButton();
    return imageDL_;
}

const std::shared_ptr<Button>& JTTestCarVC::imageIN()
{
    if (!imageIN_)
        imageIN_ = makePhotoButton();
    return imageIN_;
}

// MARK: - Fee

void JTTestCarVC::updateFee()
{
    auto prices = JTPricesTool::sharedInstance();
    // Without a car the local price is shown, and the surcharge is left out. Example: base "100",
    // surcharge "30", urgent gives "￥100 + ￥30" and a total of 130; a factor of 0.9 then shows
    // "折后(9.0折): ￥117.00".
    const bool local = !carModel_ || param().CategoryID == JTServiceForm::kPlateLocal;
    const std::string base = local ? prices->PriceValidateCarSH.str() : prices->PriceValidateCarOther.str();
    const bool urgent = carModel_ && param().Speed == JTServiceForm::kSpeedUrgent;
    const std::string surcharge = urgent ? prices->PriceValidateCarAdd.str() : std::string();

    labFee()->setText(JTServiceForm::feeText(base, surcharge, urgent));
    // A price that cannot be read counts as 0, which gotoPay refuses as no price yet.
    allPrices_ = JTServiceForm::priceValue(base);
    if (urgent)
        allPrices_ += JTServiceForm::priceValue(surcharge);
    // The factor is read anew on each update; without a readable one the label shows
    // kNoDiscountedPriceText.
    JTServiceForm::setDiscountText(*labFinalFee(), discountFactor(), allPrices_);
}

// MARK: - Car, speed and address

void JTTestCarVC::JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car)
{
    // A null selection changes nothing.
    if (!car)
        return;
    param();
    textCarNo()->setText(car->CarNo.str());
    param_->CarNo = car->CarNo;
    // carModel_ is set only here, so a non-empty car field in gotoPay implies carModel_ is
    // non-null.
    carModel_ = car;
    // The car's stored pictures take both places, so what was picked for the
    // car before no longer shows: its marks go with it, and the codes sent
    // stay those of the pictures shown.
    ifImgDL_ = false;
    ifImgIN_ = false;
    loadCarPictures(car);

    // "1" for a plate starting with "沪", else "2"; that category picks the base price in
    // updateFee.
    const std::string category = JTServiceForm::plateCategoryOf(car->CarNo.str());
    // This text also gates chooseSpeed and gotoPay.
    textType()->setText(category == JTServiceForm::kPlateLocal ? "上海车辆" : "外地车辆");
    param_->CategoryID = category;
    updateFee();
    // The rows say what this car has on file, and the photo places take the
    // placeholder's size until its pictures arrive.
    redraw();
}

// The two stored pictures load side by side while the form stays usable
// with its placeholders: a picture host that never answers costs only the
// picture, never the form or its back button. Each picture takes its place
// when it arrives; an answer for a car no longer chosen, or for a screen
// already closed, is dropped.
void JTTestCarVC::loadCarPictures(std::shared_ptr<JTMyCarListModel> car)
{
    // The places drop the previous car's pictures at once instead of showing them while the new
    // ones load.
    imageDL()->setBackgroundImage(placeholderImage());
    imageIN()->setBackgroundImage(placeholderImage());
    auto weak = weakSelf(this);
    // true loads the licence picture into imageDL, false the insurance picture into imageIN.
    for (bool licence : { true, false }) {
        auto url = (licence ? car->CarDLicensePic : car->CarInsurancePic).str();
        // A car without a usable URL keeps the placeholder, so gotoPay will ask for that photo.
        if (!ImageLoader::isValidURL(url))
            continue;
        ImageLoader::shared().load(url, [weak, car, licence](std::shared_ptr<Image> picture) {
            auto screen = weak.lock();
            // Pointer identity: the answer is kept only while this very model is still the chosen
            // car.
            if (!screen || screen->carModel_ != car)
                return;
            (licence ? screen->imageDL() : screen->imageIN())->setBackgroundImage(picture ? picture : placeholderImage());
            // The redraw lets footer heights follow the arrived picture's ratio.
            screen->redraw();
        });
    }
}

void JTTestCarVC::chooseSpeed(const std::string& speed)
{
    param();
    // The speed and its text are stored before the category check, so a refused choice still stays
    // on the form.
    param_->Speed = speed;
    textProcess()->setText(JTServiceForm::speedText(speed));
    if (textType()->text().empty()) {
        HUD::showError("请先选中种类");
        return;
    }
    updateFee();
}

void JTTestCarVC::getAddress()
{
    auto account = KLAccountTool::GetAccount();
    auto screen = sharedSelf(this);
    JTServiceForm::requestDefaultAddress(
        account ? account->UserID.str() : std::string(),
        [screen](int code, std::shared_ptr<KMAddressListModel> address) {
            // Any code but 1 is a failure; code 1 with no record means the user has no default
            // address.
            if (code != 1) {
                HUD::showError("地址获取失败");
                return;
            }
            if (address)
                screen->takeAddress(*address);
            else
                screen->showNoAddress();
        },
        [](const HttpError&) { HUD::showError("地址获取失败"); });
}

void JTTestCarVC::showNoAddress()
{
    auto account = KLAccountTool::GetAccount();
    labAddress()->setText(JTServiceForm::kNoAddressText);
    // With no account, a single space fills the name line; param_->Address is not touched, so
    // submission still asks for an address.
    labUserName()->setText(account ? account->UserNickName.str() + " " + account->UserName.str() : std::string(" "));
    redraw();
}

void JTTestCarVC::addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model)
{
    if (model)
        takeAddress(*model);
}

void JTTestCarVC::takeAddress(const KMAddressListModel& address)
{
    param();
    labAddress()->setText(JTServiceForm::addressText(address));
    labUserName()->setText(JTServiceForm::contactLine(address));
    param_->UserName = address.AddressUserName;
    // The address sent is exactly the text shown, addressText of the record.
    param_->Address = labAddress()->text();
    param_->Tel = address.AddressTel;
    redraw();
}

// MARK: - Opening other screens

void JTTestCarVC::openCarList()
{
    auto cars = std::make_shared<JTMyCarVC>(Image::named(kBackImage));
    cars->setDelegate(sharedSelf(this));
    if (auto stack = navigationController())
        stack->pushViewController(cars, true);
}

void JTTestCarVC::openAddressList()
{
    auto addresses = std::make_shared<KMMeAddressVC>(Image::named(kBackImage));
    // The list gets this screen as a weak delegate.
    addresses->setDelegate(std::weak_ptr<KMMeAddressVCDelegate>(sharedSelf(this)));
    addresses->setFlag(1);
    if (auto stack = navigationController())
        stack->pushViewController(addresses, true);
}

void JTTestCarVC::openPhotoSheet(PhotoSlot slot)
{
    // A car must be chosen first, since the photo rows and codes depend on carModel_.
    if (textCarNo()->text().empty()) {
        HUD::showError("请先选择车辆");
        return;
    }
    // index_ tells setPhoto which place the picked picture fills.
    index_ = slot;
    ImagePicker();
}

// MARK: - Photos

void JTTestCarVC::ImagePicker()
{
    // Editing is offered for the camera button only (its library fallback
    // included); the unedited picture is the one taken over.
    PKPhotoSheet::upload(*this, { .editingForCamera = true }, &JTTestCarVC::setPhoto);
}

void JTTestCarVC::setPhoto(const std::shared_ptr<Image>& picture)
{
    // This overlay has empty text, which is how photoArea knows to close it on the next redraw.
    HUD::showProgress("", HUDMaskType::None);
    if (index_ == LicenceSlot) {
        imageDL()->setBackgroundImage(picture);
        // A set flag makes fillImageCode issue a new code for this place.
        ifImgDL_ = true;
    } else {
        imageIN()->setBackgroundImage(picture);
        ifImgIN_ = true;
    }
    redraw();
}

void JTTestCarVC::clickedImage(const std::shared_ptr<Button>& sender)
{
    auto shown = std::make_shared<ImageView>();
    // The browser shows whatever the button holds, the placeholder included.
    shown->setImage(shownPicture(sender));
    SJAvatarBrowser::showImage(shown, std::weak_ptr<ScrollViewDelegate>(sharedSelf(this)));
}

std::shared_ptr<View> JTTestCarVC::viewForZooming(ScrollView&)
{
    // The browser's current view is the one zoomed.
    return SJAvatarBrowser::currentview();
}

void JTTestCarVC::didZoom(ScrollView& scrollView)
{
    // After each zoom step the picture is centred again within this screen's view.
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

// MARK: - Submission

void JTTestCarVC::gotoPay()
{
    param();
    auto account = KLAccountTool::GetAccount();
    // No account, or any value but "1", opens the licence screen with the prompt instead of
    // ordering.
    if (!account || account->HaveDriveLicense.str() != "1") {
        JTServiceForm::openDriveLicence(*this, "您还没有添加驾驶证资料，请完善驾驶证资料");
        return;
    }
    auto factor = discountFactor();
    // The factor is checked before anything else about the order, so no order is sent with a price
    // that would not match the billed one.
    if (!factor) {
        HUD::showError(JTServiceForm::kUnreadableDiscountText);
        return;
    }
    // Zero while no price has been read, e.g. when the prices record has not loaded.
    if (!allPrices_.isPositive()) {
        HUD::showError("未获取到价格,请检查网络连接状况");
        return;
    }
    if (textCarNo()->text().empty()) {
        HUD::showError("请选择车辆");
        return;
    }
    if (textType()->text().empty()) {
        HUD::showError("请选择牌照种类");
        return;
    }
    // Set only by takeAddress; showNoAddress leaves it empty.
    if (param_->Address.empty()) {
        HUD::showError("请选择收件地址");
        return;
    }
    // This overlay has text, so photoArea's redraws leave it up; errors below replace it.
    HUD::showProgress(kSubmittingText, HUDMaskType::Black);

    // One batch issues the new codes for both places of this order.
    PKImageCodeBatch codes;
    // carModel_ is non-null here: the car field is filled only together with it.
    if (!fillImageCode(param_->ImageCode1, ifImgDL_, imageDL(), carModel_->CarDLicensePicNo, "请上传行驶证", codes))
        return;
    if (!fillImageCode(param_->ImageCode2, ifImgIN_, imageIN(), carModel_->CarInsurancePicNo, "请上传交强险第三联", codes))
        return;
    PKImages images;
    if (param_->ImageCode1.hasValue() && param_->ImageCode2.hasValue())
        images = { shownPicture(imageDL()), shownPicture(imageIN()) };
    // Fee is the discounted total to two places; the same text later sets the payment amount.
    param_->Fee = JTServiceForm::feeParam(*factor, allPrices_);
    sendOrder(images);
}

// A picture picked here gets a new code. The car's stored picture goes
// under the car's stored code; when the car has a picture but no code for
// it, the picture gets a new code as well, so that no photo shown on the
// form is left out of the order and no code travels without its photo.
bool JTTestCarVC::fillImageCode(Text& code, bool picked, const std::shared_ptr<Button>& slot, const Text& storedCode,
    const char* missingText, PKImageCodeBatch& codes)
{
    if (picked) {
        code = codes.next();
        return true;
    }
    if (showsPlaceholder(shownPicture(slot))) {
        HUD::showError(missingText);
        return false;
    }
    code = storedCode.empty() ? Text(codes.next()) : storedCode;
    return true;
}

void JTTestCarVC::sendOrder(const PKImages& images)
{
    auto screen = sharedSelf(this);
    // The form's record is sent as parameters with the pictures; the answer goes to
    // orderDidAnswer, a transport failure to kOrderFailedText.
    PKRequestTool::requestUpdataImageWithURL(
        kOrderHandler, images, recordToParams(*param_),
        [screen](const Json& result, int code) { screen->orderDidAnswer(result, code); },
        [](const HttpError&) { HUD::showError(kOrderFailedText); });
}

void JTTestCarVC::orderDidAnswer(const Json& result, int code)
{
    if (code != 1) {
        // The server's refusal text when there is one, else kOrderFailedText.
        HUD::showError(PKReplyText::refusalText(result, kOrderFailedText));
        return;
    }
    // A success without an order number is no order: there is nothing to
    // pay.
    auto orderNo = PKReplyText::orderNumberOf(result);
    if (!orderNo) {
        HUD::showError(kOrderFailedText);
        return;
    }
    HUD::showSuccess("订单已生成");
    auto pay = std::make_shared<KMGoToPayVC>(Image::named(kBackImage));
    pay->setOrderNo(*orderNo);
    pay->setCategoryID(JTServiceForm::kOrderInspection);
    // The payment amount is read back from the Fee that was sent, so both agree to the fen.
    pay->setAllPrice(JTServiceForm::priceValue(param_->Fee));
    if (auto stack = navigationController())
        stack->pushViewController(pay, true);
}

// MARK: - Table

int JTTestCarVC::numberOfRows(TableView&, int section)
{
    // The car section holds car, category and speed; every other section one row.
    return section == CarSection ? 3 : 1;
}

double JTTestCarVC::heightForRow(TableView&, IndexPath indexPath)
{
    return indexPath.section == AddressSection ? kAddressRowHeight : kRowHeight;
}

double JTTestCarVC::heightForHeader(TableView&, int section)
{
    return section == CarSection || section == AddressSection ? kTitledHeaderHeight : kNoHeight;
}

double JTTestCarVC::heightForFooter(TableView&, int section)
{
    // Footer height is (screen width − 20) × height/width + 20, as photoArea builds it: 375 points
    // wide and a 1000×600 picture give 355 × 0.6 + 20 = 233.
    const double width = Screen::mainBounds().width() - 20;
    if (section == LicenceSection || section == InsuranceSection) {
        auto picture = shownPicture(section == LicenceSection ? imageDL() : imageIN());
        double ratio = kSlotRatio;
        // A zero width keeps kSlotRatio instead of dividing by zero.
        if (picture && picture->size().width > 0)
            ratio = picture->size().height / picture->size().width;
        return width * ratio + 20;
    }
    return section == AddressSection ? kNoteHeight : kNoHeight;
}

std::shared_ptr<View> JTTestCarVC::viewForHeader(TableView&, int section)
{
    if (section != CarSection && section != AddressSection)
        return nullptr;
    auto header = std::make_shared<View>(Rect { 0, 0, Screen::mainBounds().width(), kTitledHeaderHeight });
    auto label = std::make_shared<Label>(Rect { 20, 10, 80, 20 });
    label->setText(section == CarSection ? "申请资料" : "上门地址");
    label->setTextColor(grey(0.11));
    label->setFont(Font::system(14));
    header->addSubview(label);
    return header;
}

std::shared_ptr<View> JTTestCarVC::photoArea(const std::shared_ptr<Button>& slot)
{
    const double width = Screen::mainBounds().width();
    auto picture = shownPicture(slot);
    double ratio = kSlotRatio;
    if (picture && picture->size().width > 0)
        ratio = picture->size().height / picture->size().width;
    const double height = (width - 20) * ratio + 20;
    auto area = std::make_shared<View>(Rect { 0, 0, width, height });
    area->setBackgroundColor(Color::white());
    // The button leaves its old area first, since each reload builds a new one and a view has one
    // parent.
    slot->removeFromSuperview();
    slot->setFrame({ 10, 10, width - 20, height - 20 });
    area->addSubview(slot);
    // A picked photo's overlay ends with the redraw that shows it.
    if (HUD::isVisible() && HUD::kind() == HUDKind::Progress && HUD::text().empty())
        HUD::dismiss();
    // Only an overlay with empty text, as setPhoto shows, is closed above; the submission overlay
    // with its text stays.
    return area;
}

std::shared_ptr<View> JTTestCarVC::viewForFooter(TableView&, int section)
{
    const double width = Screen::mainBounds().width();
    if (section == LicenceSection)
        return photoArea(imageDL());
    if (section == InsuranceSection)
        return photoArea(imageIN());
    // Only the address section has a note below it.
    if (section != AddressSection)
        return nullptr;
    auto note = std::make_shared<View>(Rect { 0, 0, width, kNoteHeight });
    note->setBackgroundColor(grey(0.878));
    auto label = std::make_shared<Label>(Rect { 20, 0, width - 40, kNoteHeight });
    label->setText(kNoteText);
    label->setTextColor(grey(0.498));
    label->setFont(Font::system(12));
    // Zero lines lets the note wrap as far as it needs.
    label->setNumberOfLines(0);
    note->addSubview(label);
    return note;
}

std::shared_ptr<TableViewCell> JTTestCarVC::cellForRow(TableView&, IndexPath indexPath)
{
    return makeCell(indexPath);
}

std::shared_ptr<TableViewCell> JTTestCarVC::makeCell(IndexPath indexPath)
{
    // A fresh cell each time; the shared fields and labels are moved into it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "testCarCell");
    auto title = cell->textLabel();
    title->setTextColor(kRowTitleColor);
    title->setFont(Font::system(14));
    switch (indexPath.section) {
    case FeeSection: {
        title->setText("费用:");
        title->setTextColor(grey(0.157));
        title->setFont(Font::system(12));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        labFee()->removeFromSuperview();
        labFinalFee()->removeFromSuperview();
        cell->contentView()->addSubview(labFee());
        cell->contentView()->addSubview(labFinalFee());
        // Building the fee row recomputes the fee, so each reload reads the current prices and
        // factor.
        updateFee();
        break;
    }
    case CarSection: {
        auto area = std::make_shared<View>(Rect { 0, 0, 200, 30 });
        std::shared_ptr<TextField> field;
        // The category row has no arrow: it follows the plate and cannot be chosen.
        bool arrow = true;
        if (indexPath.row == 0) {
            title->setText("车辆");
            field = textCarNo();
            field->setFrame({ 33, 0, 150, 30 });
        } else if (indexPath.row == 1) {
            title->setText("种类");
            field = textType();
            field->setFrame({ 0, 0, 194, 30 });
            arrow = false;
        } else {
            title->setText("处理类型");
            field = textProcess();
            field->setFrame({ 0, 0, 183, 30 });
        }
        field->removeFromSuperview();
        area->addSubview(field);
        if (arrow) {
            auto icon = std::make_shared<ImageView>(Rect { 188, 9, 12, 12 });
            icon->setImage(Image::named(kArrowImage));
            area->addSubview(icon);
        }
        cell->setAccessoryView(area);
        break;
    }
    case LicenceSection:
    case InsuranceSection: {
        const bool licence = indexPath.section == LicenceSection;
        title->setText(licence ? "行驶证" : "交强险第三联");
        // "已上传" depends only on the car's stored picture code, not on a picture picked here.
        const bool stored = carModel_ && !(licence ? carModel_->CarDLicensePicNo : carModel_->CarInsurancePicNo).empty();
        cell->detailTextLabel()->setText(stored ? "已上传" : "上传");
        cell->detailTextLabel()->setTextColor(kThemeColor);
        cell->detailTextLabel()->setFont(Font::system(14));
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        break;
    }
    // The address section: icon, name line and address line.
    default: {
        auto icon = std::make_shared<ImageView>(Rect { 20, 11, 18, 22 });
        icon->setImage(Image::named(kLocationImage));
        cell->contentView()->addSubview(icon);
        labUserName()->removeFromSuperview();
        labAddress()->removeFromSuperview();
        cell->contentView()->addSubview(labUserName());
        cell->contentView()->addSubview(labAddress());
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        break;
    }
    }
    return cell;
}

void JTTestCarVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    switch (indexPath.section) {
    case CarSection:
        if (indexPath.row == 0) {
            openCarList();
        } else if (indexPath.row == 2) {
            auto prices = JTPricesTool::sharedInstance();
            // The sheet title carries the current surcharge; the choice goes to chooseSpeed. The
            // category row does nothing.
            JTServiceForm::showSpeedSheet(*this, "处理类型(加急费￥" + prices->PriceValidateCarAdd.str() + ")", weakAction(*this, &JTTestCarVC::chooseSpeed));
        }
        break;
    case LicenceSection:
        openPhotoSheet(LicenceSlot);
        break;
    case InsuranceSection:
        openPhotoSheet(InsuranceSlot);
        break;
    case AddressSection:
        openAddressList();
        break;
    default:
        break;
    }
}
