/*
 * Runs the temporary-plate order form: plate kind, speed, ID card, three photos and the receiver's
 * address, with the fee shown in the table header. One shared JTBuyCarParam is filled as the user
 * goes: by the ID-card and default-address requests, by the sheets, by the photo picker (which
 * also issues image codes) and by cellForRow itself. Each choice recomputes totalPrice_ from
 * JTPricesTool and reloads the table. goPay checks the form and applies the discount, then
 * sendOrder uploads the three pictures together with the record. A reply that carries an order
 * number pushes the payment screen with that discounted amount.
 */
#include "services/JTBuyTemporaryLicenseVC.h"

#include "account/JTMyIDCardVC.h"
#include "account/KMMeAddressVC.h"
#include "base/JTPricesTool.h"
#include "base/PKReplyText.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "base/PKExtension.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "base/SJAvatarBrowser.h"
#include "payment/KMGoToPayVC.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "services/JTServiceForm.h"

using namespace platform;

namespace {

constexpr Color kBuyTemporaryLicenseGrey = JTServiceForm::kGreyColor;
constexpr Color kTheme = kThemeColor;

constexpr const char* kLocalText = "上海临时牌照";
constexpr const char* kOtherText = "外地临时牌照";
constexpr const char* kChooseText = "请选择";
constexpr const char* kUploadedText = "已上传";
constexpr const char* kUploadText = "上传";

constexpr const char* kNoPriceText = "未获取到价格,请检查网络连接状况";
constexpr const char* kNoIDCardText = "请输入身份证信息";
constexpr const char* kNoInsuranceText = "请上传交强险第三联图片";
constexpr const char* kNoInvoiceText = "请上传发票扫描件照片";
constexpr const char* kNoProofText = "请上传出厂合格证/入关证明照片";
constexpr const char* kNoAddressText = "请输入地址信息";
constexpr const char* kOrderingText = "正在生成订单";
constexpr const char* kOrderedText = "订单已生成，请支付";
constexpr const char* kOrderFailedText = "生成订单失败";
constexpr const char* kIDCardFailedText = "获取身份证信息失败";
constexpr const char* kAddressFailedText = "获取地址信息失败";

// Sections.
constexpr int kApplySection = 0;
constexpr int kAddressSection = 4;
// Rows of the first section.
constexpr int kKindRow = 0;
constexpr int kSpeedRow = 1;
constexpr int kIDCardRow = 2;

// A 10pt margin on each side, matching the x of 10 that the footer button uses.
double photoWidth() { return Screen::width() - 20; }

// Sections 1 to 3 hold one photo each, so section s reads selectedImage_[s - 1].
bool isPhotoSection(int section) { return section >= 1 && section <= 3; }

// The height a picture takes at the photo width; the placeholder's when the
// picture has no size.
double photoHeight(const std::shared_ptr<Image>& picture)
{
    // The picture keeps its aspect ratio at the photo width. A 600x400 picture on a 375pt screen
    // gives 355 * 400 / 600, about 236.7.
    if (picture && picture->size().width > 0 && picture->size().height > 0)
        return photoWidth() * picture->size().height / picture->size().width;
    return photoWidth() * 144 / 296;
}

bool isPlaceholder(const std::shared_ptr<Image>& picture)
{
    // A null picture also counts as the placeholder, so neither one ever replaces what a footer
    // shows.
    return !picture || picture->name() == JTServiceForm::kPlaceholderImage;
}

}

// MARK: - Cells

JTBuyCarTableViewCell::JTBuyCarTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    titleLabel_ = std::make_shared<Label>(Rect { 20, 15, 150, 20 });
    titleLabel_->setFont(Font::system(14));
    titleLabel_->setTextColor(kBuyTemporaryLicenseGrey);
    contentView()->addSubview(titleLabel_);
    // Right-aligned with its right edge at Screen::width() - 30. cellForRow puts this frame back
    // on every use, because the ID-card row narrows it.
    selectedLabel_ = std::make_shared<Label>(Rect { Screen::width() - 180, 15, 150, 20 });
    selectedLabel_->setTextAlignment(TextAlignment::Right);
    selectedLabel_->setFont(Font::system(14));
    selectedLabel_->setTextColor(Color::black());
    contentView()->addSubview(selectedLabel_);
}

void JTBuyCarTableViewCell::setTitle(const std::string& title)
{
    titleLabel_->setText(title);
}

JTBuyCarAddressTableViewCell::JTBuyCarAddressTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    auto mark = std::make_shared<ImageView>(Rect { 15, 20, 18, 23 });
    mark->setImage(Image::named("location_02"));
    contentView()->addSubview(mark);
    // The texts start right of the mark: 15 + 18 + 10 = 43.
    double x = mark->frame().x() + mark->frame().width() + 10;
    titleLabel_ = std::make_shared<Label>(Rect { x, 10, 200, 20 });
    titleLabel_->setFont(Font::system(14));
    titleLabel_->setTextColor(kBuyTemporaryLicenseGrey);
    contentView()->addSubview(titleLabel_);
    detailLabel_ = std::make_shared<Label>(Rect { x, 30, Screen::width() - 100, 20 });
    detailLabel_->setFont(Font::system(13));
    detailLabel_->setTextColor(kBuyTemporaryLicenseGrey);
    contentView()->addSubview(detailLabel_);
}

void JTBuyCarAddressTableViewCell::addAddressTitle(const std::string& title, const std::string& detailAddress)
{
    titleLabel_->setText(title);
    detailLabel_->setText(detailAddress);
}

JTFooterView::JTFooterView(std::string reuseIdentifier)
    : TableViewHeaderFooterView(std::move(reuseIdentifier))
{
    contentView()->setBackgroundColor(Color::white());
    background_ = std::make_shared<Button>();
    // Starts at the placeholder's size. setPic changes it only for a real picture.
    background_->setFrame({ 10, 10, photoWidth(), photoWidth() * 144 / 296 });
    background_->setBackgroundImage(Image::named(JTServiceForm::kPlaceholderImage));
    contentView()->addSubview(background_);
}

void JTFooterView::setPic(const std::shared_ptr<Image>& pic)
{
    // The placeholder or a null picture leaves the frame and image unchanged, so a reused footer
    // must be reset before this call.
    if (isPlaceholder(pic))
        return;
    background_->setFrame({ 10, 10, photoWidth(), photoHeight(pic) });
    background_->setBackgroundImage(pic);
}

// MARK: - Loading

void JTBuyTemporaryLicenseVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("临时牌照购买");

    // Matches the initial choices set next, Shanghai and normal speed, so the header is right
    // before any sheet is used.
    totalPrice_ = JTServiceForm::priceValue(JTPricesTool::sharedInstance()->PriceTempLicenseSH);
    normal_ = true;
    local_ = true;

    dataSource_ = {
        { "种类", "处理类型", "身份证" },
        { "交强险第三联" },
        { "购车发票扫描件" },
        { "出厂合格证/入关证明" },
        { "地址" },
    };
    titleArr_ = { "申请资料", "", "", "", "收件地址" };

    auto placeholder = Image::named(JTServiceForm::kPlaceholderImage);
    selectedImage_ = { placeholder, placeholder, placeholder };

    // param_ and its UserID must exist before myAddress, because the request sends the ID and its
    // answer writes into param_.
    param_ = std::make_shared<JTBuyCarParam>();
    if (auto account = KLAccountTool::GetAccount())
        param_->UserID = account->UserID;

    // The answer may arrive after the table is built. Its callback checks tableView_ for null
    // before reloading.
    myAddress();

    // The pay button sits along the bottom of the screen, under the table.
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, Screen::width(), view()->height() - 50 }, TableViewStyle::Grouped);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    tableView_->registerCellClass<JTBuyCarTableViewCell>(JTBuyCarTableViewCell::kReuseIdentifier);
    tableView_->registerCellClass<JTBuyCarAddressTableViewCell>(JTBuyCarAddressTableViewCell::kReuseIdentifier);
    tableView_->registerHeaderFooterView(JTFooterView::kReuseIdentifier, [] { return std::make_shared<JTFooterView>(); });
    view()->addSubview(tableView_);

    setupHeader();
    setupPayButton();
    tableView_->reloadData();
}

void JTBuyTemporaryLicenseVC::setupHeader()
{
    headerView_ = std::make_shared<View>(Rect { 0, 0, Screen::width(), 40 });
    headerView_->setBackgroundColor(Color::white());

    auto feeTitle = std::make_shared<Label>(Rect { 20, 10, 40, 20 });
    feeTitle->setText("费用:");
    feeTitle->setFont(Font::system(12));
    feeTitle->setTextColor(kBuyTemporaryLicenseGrey);
    headerView_->addSubview(feeTitle);

    price_ = std::make_shared<Label>(Rect { 60, 10, 150, 20 });
    price_->setFont(Font::system(12));
    price_->setTextColor(kTheme);
    price_->setText(JTServiceForm::yenText(totalPrice_));
    headerView_->addSubview(price_);

    labFinalFee_ = std::make_shared<Label>(Rect { Screen::width() - 150, 10, 130, 20 });
    labFinalFee_->setTextAlignment(TextAlignment::Right);
    labFinalFee_->setFont(Font::system(12));
    labFinalFee_->setTextColor(kTheme);
    // Also handles an absent discount factor, since discountFactor is passed straight through and
    // goPay tests it before use.
    JTServiceForm::setDiscountText(*labFinalFee_, JTServiceForm::discountFactor(), totalPrice_);
    headerView_->addSubview(labFinalFee_);

    tableView_->setTableHeaderView(headerView_);
}

void JTBuyTemporaryLicenseVC::setupPayButton()
{
    goToPayBtn_ = std::make_shared<Button>();
    goToPayBtn_->setFrame({ 10, view()->height() - 50, Screen::width() - 20, 40 });
    goToPayBtn_->setTitle("去支付", ControlState::Normal);
    goToPayBtn_->setTitleColor(Color::white(), ControlState::Normal);
    goToPayBtn_->titleLabel()->setFont(Font::system(15));
    goToPayBtn_->setBackgroundColor(kTheme);
    goToPayBtn_->setCornerRadius(3);
    goToPayBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTBuyTemporaryLicenseVC::goPay);
    view()->addSubview(goToPayBtn_);
}

// The ID card is loaded when the form opens and when it comes back from a
// screen it pushed (the ID-card screen may have changed it); a sheet or the
// photo picker closing over it changes nothing and sends nothing.
void JTBuyTemporaryLicenseVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    if (!param_)
        param_ = std::make_shared<JTBuyCarParam>();
    // The account is read again on every appearance, so UserID follows the account currently
    // signed in.
    if (auto account = KLAccountTool::GetAccount())
        param_->UserID = account->UserID;
    if (presentedViewController())
        return;
    // Until the answer comes, the ID row shows "请选择" rather than a card the ID-card screen may
    // have removed.
    IDArr_.clear();
    myID();
}

void JTBuyTemporaryLicenseVC::myID()
{
    Params param;
    param["UserID"] = param_->UserID.str();
    auto weak = weakSelf(this);
    PKRequestTool::requestWithURL(kIDCardHandler, param, ModelClass<JTMyIDModel>(),
        [weak](RecordList<JTMyIDModel> cards, int code) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Only code 1 changes the card. Any other code keeps the old IDCardNo but still
            // reloads the table. With no cards, kNoCardMarker is stored, and checkForm rejects it.
            if (code == 1) {
                if (!cards.empty()) {
                    screen->IDArr_.assign(cards.begin(), cards.end());
                    screen->param_->IDCardNo = cards.front()->IDCardNo;
                } else {
                    screen->param_->IDCardNo = std::string(kNoCardMarker);
                }
            }
            screen->tableView_->reloadData();
        },
        [](const HttpError&) { HUD::showError(kIDCardFailedText); });
}

void JTBuyTemporaryLicenseVC::myAddress()
{
    auto weak = weakSelf(this);
    JTServiceForm::requestDefaultAddress(param_->UserID.str(),
        [weak](int code, std::shared_ptr<KMAddressListModel> address) {
            auto screen = weak.lock();
            // A failed reply is dropped without a message. Only a transport error shows one.
            if (!screen || code != 1)
                return;
            if (address) {
                screen->applyAddress(*address);
            } else if (auto account = KLAccountTool::GetAccount()) {
                screen->param_->UserName = account->UserNickName;
                screen->param_->Tel = account->UserName;
                screen->param_->Address = std::string(JTServiceForm::kNoAddressText);
            } else {
                screen->param_->Address = std::string(JTServiceForm::kNoAddressText);
            }
            if (screen->tableView_)
                screen->tableView_->reloadData();
        },
        [](const HttpError&) { HUD::showError(kAddressFailedText); });
}

// Shared by the default-address load and the address picker, so both fill the same three fields.
void JTBuyTemporaryLicenseVC::applyAddress(const KMAddressListModel& address)
{
    param_->UserName = address.AddressUserName;
    param_->Tel = address.AddressTel;
    param_->Address = JTServiceForm::addressText(address);
}

void JTBuyTemporaryLicenseVC::addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model)
{
    if (!model)
        return;
    applyAddress(*model);
    if (tableView_)
        tableView_->reloadData();
}

// MARK: - Table

int JTBuyTemporaryLicenseVC::numberOfSections(TableView&)
{
    return static_cast<int>(dataSource_.size());
}

int JTBuyTemporaryLicenseVC::numberOfRows(TableView&, int section)
{
    // Guards against a section the table asks for that dataSource_ does not have.
    if (section < 0 || section >= static_cast<int>(dataSource_.size()))
        return 0;
    return static_cast<int>(dataSource_[section].size());
}

std::string JTBuyTemporaryLicenseVC::titleForHeader(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(titleArr_.size()))
        return {};
    return titleArr_[section];
}

std::shared_ptr<TableViewCell> JTBuyTemporaryLicenseVC::cellForRow(TableView& table, IndexPath indexPath)
{
    // Only the last section uses the address cell. Every other section is dequeued as
    // JTBuyCarTableViewCell.
    if (indexPath.section == kAddressSection) {
        auto cell = std::static_pointer_cast<JTBuyCarAddressTableViewCell>(
            table.dequeueReusableCell(JTBuyCarAddressTableViewCell::kReuseIdentifier, indexPath));
        cell->addAddressTitle(param_->UserName.str() + " " + param_->Tel.str(), param_->Address.str());
        return cell;
    }

    auto cell = std::static_pointer_cast<JTBuyCarTableViewCell>(
        table.dequeueReusableCell(JTBuyCarTableViewCell::kReuseIdentifier, indexPath));
    cell->setTitle(dataSource_[indexPath.section][indexPath.row]);
    auto label = cell->selectedLabel();
    // Frame and colour are reset on every use, because reused cells may carry the ID row's
    // narrowed frame or the photo rows' theme colour.
    label->setFrame({ Screen::width() - 180, 15, 150, 20 });
    label->setTextColor(Color::black());

    if (indexPath.section == kApplySection) {
        switch (indexPath.row) {
        case kKindRow:
            label->setText(local_ ? kLocalText : kOtherText);
            // Drawing a row also writes its code into param_, so the record follows the choice
            // shown.
            param_->CategoryID = std::string(local_ ? JTServiceForm::kPlateLocal : JTServiceForm::kPlateOther);
            break;
        case kSpeedRow:
            label->setText(normal_ ? JTServiceForm::kSpeedNormalText : JTServiceForm::kSpeedUrgentText);
            param_->Speed = std::string(normal_ ? JTServiceForm::kSpeedNormal : JTServiceForm::kSpeedUrgent);
            break;
        case kIDCardRow:
            if (IDArr_.empty()) {
                label->setText(kChooseText);
            } else {
                // Shows the first card, the same one myID stored in IDCardNo.
                std::string number = IDArr_.front()->IDCardNo.str();
                double width = PKExtension::sizeWithFont(number, Font::system(14), { 0, 0 }).width;
                label->setText(number);
                // The label is sized to the text and keeps the right edge at Screen::width() - 30,
                // as in the default frame (width - 180 + 150).
                label->setFrame({ Screen::width() - 30 - width, 15, width, 20 });
            }
            break;
        default:
            break;
        }
        return cell;
    }

    // Section 1 is the insurance copy, 2 the invoice and 3 the proof, matching the slots setPhoto
    // fills.
    bool done = indexPath.section == 1 ? insuranceDone_ : indexPath.section == 2 ? invoiceDone_ : proofDone_;
    label->setTextColor(kTheme);
    label->setText(done ? kUploadedText : kUploadText);
    return cell;
}

double JTBuyTemporaryLicenseVC::heightForRow(TableView&, IndexPath indexPath)
{
    return indexPath.section == kAddressSection ? 60 : 50;
}

double JTBuyTemporaryLicenseVC::heightForHeader(TableView&, int section)
{
    // Only the first and last sections have titles, so the photo sections are packed at 10pt.
    return section == kApplySection || section == kAddressSection ? 30 : 10;
}

double JTBuyTemporaryLicenseVC::heightForFooter(TableView&, int section)
{
    // Non-photo sections get a near-zero footer rather than zero.
    if (!isPhotoSection(section))
        return 0.01;
    // 10pt above the picture, where the footer button sits at y 10, plus 10pt below it.
    return photoHeight(selectedImage_[section - 1]) + 20;
}

std::shared_ptr<View> JTBuyTemporaryLicenseVC::viewForFooter(TableView& table, int section)
{
    if (!isPhotoSection(section))
        return nullptr;
    auto footer = std::static_pointer_cast<JTFooterView>(table.dequeueReusableHeaderFooterView(JTFooterView::kReuseIdentifier));
    if (!footer)
        footer = std::make_shared<JTFooterView>();
    // A reused footer may still show another place's picture.
    auto button = footer->background();
    button->setFrame({ 10, 10, photoWidth(), photoWidth() * 144 / 296 });
    button->setBackgroundImage(Image::named(JTServiceForm::kPlaceholderImage));
    footer->setPic(selectedImage_[section - 1]);
    // The tag carries the section, but clickedImage reads only the button's current background
    // image.
    button->setTag(section);
    // A reused footer already has this target, and adding it again would fire clickedImage twice
    // per tap.
    button->removeTargets(ControlEvent::TouchUpInside);
    button->addTarget(ControlEvent::TouchUpInside, *this, &JTBuyTemporaryLicenseVC::clickedImage);
    return footer;
}

void JTBuyTemporaryLicenseVC::didSelectRow(TableView& table, IndexPath indexPath)
{
    table.deselectRow(indexPath, true);
    if (indexPath.section == kApplySection) {
        if (indexPath.row == kKindRow) {
            localCategory();
        } else if (indexPath.row == kSpeedRow) {
            dealCategory();
        } else if (indexPath.row == kIDCardRow) {
            // The ID-card screen is pushed. When it pops, viewWillAppear asks for the cards again.
            backItem();
            if (auto navigation = navigationController())
                navigation->pushViewController(std::make_shared<JTMyIDCardVC>(), true);
        }
        return;
    }
    if (isPhotoSection(indexPath.section)) {
        // The section is remembered before the picker opens, so setPhoto knows which slot and code
        // to fill.
        invoiceOrProof_ = indexPath.section;
        addImage();
        return;
    }
    if (indexPath.section == kAddressSection) {
        auto addresses = std::make_shared<KMMeAddressVC>();
        // The form is the picker's delegate, and a chosen address arrives in addressDidClickModel.
        addresses->setDelegate(std::static_pointer_cast<KMMeAddressVCDelegate>(sharedSelf(this)));
        if (auto navigation = navigationController())
            navigation->pushViewController(addresses, true);
        backItem();
    }
}

// MARK: - Sheets and price

void JTBuyTemporaryLicenseVC::localCategory()
{
    auto sheet = AlertController::create("选择牌照种类", {}, AlertControllerStyle::ActionSheet);
    // Each action calls choosePlateKind with its kind bound, through a weak reference to the form.
    sheet->addAction({ kOtherText, AlertActionStyle::Default, weakAction(*this, &JTBuyTemporaryLicenseVC::choosePlateKind, PlateKind::Other) });
    sheet->addAction({ kLocalText, AlertActionStyle::Default, weakAction(*this, &JTBuyTemporaryLicenseVC::choosePlateKind, PlateKind::Local) });
    sheet->addAction({ "取消", AlertActionStyle::Cancel, {} });
    presentViewController(sheet, true);
}

void JTBuyTemporaryLicenseVC::dealCategory()
{
    // The urgent surcharge is read from the shared prices, so the title matches what updatePrice
    // adds.
    std::string title = "处理类型(加急费￥" + JTPricesTool::sharedInstance()->PriceTempLicenseAdd.str() + ")";
    JTServiceForm::showSpeedSheet(*this, title, weakAction(*this, &JTBuyTemporaryLicenseVC::chooseSpeed));
}

void JTBuyTemporaryLicenseVC::choosePlateKind(PlateKind kind)
{
    // Any kind other than Local counts as another region.
    local_ = kind == PlateKind::Local;
    updatePrice();
}

void JTBuyTemporaryLicenseVC::chooseSpeed(const std::string& speed)
{
    normal_ = speed == JTServiceForm::kSpeedNormal;
    updatePrice();
}

void JTBuyTemporaryLicenseVC::updatePrice()
{
    auto prices = JTPricesTool::sharedInstance();
    // With a base of 100 and a surcharge of 50, urgent gives totalPrice_ 150 and normal gives 100.
    // The discount label is then recomputed from that total.
    const Text& base = local_ ? prices->PriceTempLicenseSH : prices->PriceTempLicenseOther;
    price_->setText(JTServiceForm::feeText(base.str(), prices->PriceTempLicenseAdd.str(), !normal_));
    totalPrice_ = JTServiceForm::priceValue(base);
    if (!normal_)
        totalPrice_ += JTServiceForm::priceValue(prices->PriceTempLicenseAdd);
    JTServiceForm::setDiscountText(*labFinalFee_, JTServiceForm::discountFactor(), totalPrice_);
    // The reload redraws the kind and speed rows, which also rewrites CategoryID and Speed.
    tableView_->reloadData();
}

// MARK: - Photos

void JTBuyTemporaryLicenseVC::addImage()
{
    PKPhotoSheet::upload(*this, { .editingForLibrary = true, .editingForCamera = true }, &JTBuyTemporaryLicenseVC::setPhoto);
}

void JTBuyTemporaryLicenseVC::setPhoto(const std::shared_ptr<Image>& image)
{
    // Each picked photo takes a new code. Picking again for the same slot replaces both the
    // picture and its code.
    std::string code = imageCodes_.next();
    if (invoiceOrProof_ == 1) {
        selectedImage_[0] = image;
        insuranceDone_ = true;
        param_->ImageCode2 = code;
    } else if (invoiceOrProof_ == 2) {
        selectedImage_[1] = image;
        invoiceDone_ = true;
        param_->Invoice = code;
    } else {
        selectedImage_[2] = image;
        proofDone_ = true;
        param_->LFactory = code;
    }
    tableView_->reloadData();
}

void JTBuyTemporaryLicenseVC::clickedImage(Button& sender)
{
    // The viewer gets a new image view at the button's size, holding the picture the button shows.
    auto imageView = std::make_shared<ImageView>(sender.bounds());
    imageView->setImage(sender.backgroundImageForState(ControlState::Normal));
    // The cast goes through TableViewDelegate to reach the form's ScrollViewDelegate. The form is
    // then the delegate of both the table and the viewer's scroll view.
    SJAvatarBrowser::showImage(imageView, std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<TableViewDelegate>(sharedSelf(this))));
}

std::shared_ptr<View> JTBuyTemporaryLicenseVC::viewForZooming(ScrollView& scrollView)
{
    // The table is a scroll view with the same delegate, so its own calls are refused here to keep
    // it from zooming.
    if (&scrollView == tableView_.get())
        return nullptr;
    return SJAvatarBrowser::currentview();
}

void JTBuyTemporaryLicenseVC::didZoom(ScrollView& scrollView)
{
    if (&scrollView == tableView_.get())
        return;
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

// MARK: - Ordering

void JTBuyTemporaryLicenseVC::backItem()
{
    // Called around each push, so the pushed screen gets the back item that PKBackItem installs.
    PKBackItem::installOn(*this);
}

std::string JTBuyTemporaryLicenseVC::checkForm() const
{
    // Checks run in form order, and only the first failure is returned. An empty string means the
    // form is complete.
    if (!totalPrice_.isPositive())
        return kNoPriceText;
    const std::string& card = param_->IDCardNo.str();
    // Both an unloaded card and the no-card marker count as missing.
    if (card.empty() || card == kNoCardMarker)
        return kNoIDCardText;
    if (param_->ImageCode2.empty())
        return kNoInsuranceText;
    if (param_->Invoice.empty())
        return kNoInvoiceText;
    if (param_->LFactory.empty())
        return kNoProofText;
    // The kNoAddressText placeholder that myAddress writes counts as no address.
    if (param_->UserName.empty() || param_->Address.str() == JTServiceForm::kNoAddressText || param_->Tel.empty())
        return kNoAddressText;
    return {};
}

void JTBuyTemporaryLicenseVC::goPay()
{
    auto factor = JTServiceForm::discountFactor();
    // Without a readable discount factor, no order is made, whatever the form holds.
    auto message = factor ? checkForm() : std::string(JTServiceForm::kUnreadableDiscountText);
    if (!message.empty()) {
        HUD::showError(message);
        return;
    }
    // Fee is sent as this discounted amount. The same value is passed to sendOrder for the payment
    // screen.
    auto amount = JTServiceForm::discounted(*factor, totalPrice_);
    param_->Fee = amount.format();
    // The codes always match the rows shown.
    param_->CategoryID = std::string(local_ ? JTServiceForm::kPlateLocal : JTServiceForm::kPlateOther);
    param_->Speed = std::string(normal_ ? JTServiceForm::kSpeedNormal : JTServiceForm::kSpeedUrgent);
    // The progress HUD stays up until the reply replaces it.
    HUD::showProgress(kOrderingText, HUDMaskType::Black);
    sendOrder(amount);
}

void JTBuyTemporaryLicenseVC::sendOrder(Money amount)
{
    // checkForm has made sure all three codes are set, and setPhoto sets each code with its
    // picture, so all three slots hold picked pictures.
    PKImages images(selectedImage_.begin(), selectedImage_.end());
    auto weak = weakSelf(this);
    PKRequestTool::requestUpdataImageWithURL(kOrderHandler, images, param_->toParams(),
        [weak, amount](const Json& result, int code) {
            // A refusal shows the server's reason when PKReplyText finds one, else the generic
            // failure text. This happens even if the form is gone.
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, kOrderFailedText));
                return;
            }
            // A success without an order number is no order: there is
            // nothing to pay.
            auto orderNo = PKReplyText::orderNumberOf(result);
            if (!orderNo) {
                HUD::showError(kOrderFailedText);
                return;
            }
            auto screen = weak.lock();
            // With the form gone there is nowhere to push, so the progress HUD is just dismissed.
            if (!screen) {
                HUD::dismiss();
                return;
            }
            auto pay = std::make_shared<KMGoToPayVC>();
            // The captured amount is the one sent as Fee, so the payment screen asks for exactly
            // that.
            pay->setAllPrice(amount);
            pay->setOrderNo(*orderNo);
            pay->setCategoryID(JTServiceForm::kOrderTempLicense);
            if (auto navigation = screen->navigationController())
                navigation->pushViewController(pay, true);
            // The back item goes on after the push, so the payment screen can return to this form.
            screen->backItem();
            HUD::showSuccess(kOrderedText);
        },
        [](const HttpError&) { HUD::showError(kOrderFailedText); });
}
