/*
 * Shows the user's ID card as a grouped table: section 0 holds the number field, and sections 1
 * and 2 each hold a row and a footer with a photo button for the front and back. Loading fetches
 * the stored card and fills the number. It then loads the front photo, then the back, and only
 * after both does it dismiss the progress HUD and reload. A photo row opens a picker whose pick
 * lands on the button chosen by index_, and tapping a photo opens a zoomable viewer. Saving checks
 * the form, uploads both photos under fresh codes, and pops on success.
 */
#include "account/JTMyIDCardVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "base/SJAvatarBrowser.h"
#include "platform/foundation/Dates.h"
#include "platform/runtime/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr double kMyIDCardFontSize = 14;
constexpr Color kMyIDCardFieldColor = Color::rgb(86, 86, 86);
constexpr Color kMyIDCardTitleColor = Color::rgb(67, 67, 67);
constexpr Color kDetailColor = kThemeColor;
// Photo buttons keep the card's proportions until a photo says otherwise.
constexpr double kCardAspect = 18.0 / 37.0;

constexpr const char* kLoadFailureText = "请检查网络";
constexpr const char* kNumberFormatText = "身份证格式错误";
constexpr const char* kNoFrontImageText = "请上传身份证正面图";
constexpr const char* kNoBackImageText = "请上传身份证背面图";
constexpr const char* kFrontPlaceholderText = "请上传正面图片";
constexpr const char* kBackPlaceholderText = "请上传背面图片";
constexpr const char* kSavingText = "保存中...";
constexpr const char* kSaveFailureText = "更新身份证信息失败";

// Photo buttons span the screen width less a 10 margin on each side.
double photoWidth() { return Screen::width() - 20; }

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}

void JTMyIDCardVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setupNavigationBar();
    setupTable();
    // This progress HUD covers the record request; cardDidLoad shows it again for the photo stage,
    // and the last photo's callback dismisses it.
    HUD::showProgress({}, HUDMaskType::Black);
    loadCard();
}

void JTMyIDCardVC::setupNavigationBar()
{
    setTitle("身份证");
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, weakAction(*this, &JTMyIDCardVC::GoSave)));
}

void JTMyIDCardVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, view()->width(), view()->height() }, TableViewStyle::Grouped);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

// MARK: - Parts

std::shared_ptr<TextField> JTMyIDCardVC::textIDCard()
{
    // Made once and reused by every rebuild of the number cell, so its text outlives reloads.
    if (textIDCard_)
        return textIDCard_;
    textIDCard_ = std::make_shared<TextField>(Rect { 0, 0, 200, 30 });
    textIDCard_->setFont(Font::system(kMyIDCardFontSize));
    textIDCard_->setTintColor(kMyIDCardFieldColor);
    textIDCard_->setTextAlignment(TextAlignment::Right);
    textIDCard_->setPlaceholder("输入身份证号");
    textIDCard_->setAttributedPlaceholder(AttributedString("输入身份证号", Font::system(kMyIDCardFontSize), kMyIDCardFieldColor));
    textIDCard_->setReturnKeyType(ReturnKeyType::Done);
    textIDCard_->setDelegate(sharedSelf(this));
    return textIDCard_;
}

std::shared_ptr<Button> JTMyIDCardVC::imgFront()
{
    if (!imgFront_)
        imgFront_ = makePhotoButton();
    return imgFront_;
}

std::shared_ptr<Button> JTMyIDCardVC::imgBack()
{
    if (!imgBack_)
        imgBack_ = makePhotoButton();
    return imgBack_;
}

std::shared_ptr<Button> JTMyIDCardVC::makePhotoButton()
{
    auto button = std::make_shared<Button>();
    // This is only the first frame; viewForFooter later resets it from the footer height. For
    // example, a 355-wide photo area starts at 355 × 18/37, about 172.7 high.
    button->setFrame({ 10, 10, photoWidth(), photoWidth() * kCardAspect });
    button->setBackgroundImage(Image::named(kPlaceholderImage));
    button->setContentMode(ContentMode::ScaleToFill);
    button->addTarget(ControlEvent::TouchUpInside, *this, &JTMyIDCardVC::clickedImage);
    return button;
}

// No picture, or the placeholder's picture, whatever it is called.
bool JTMyIDCardVC::showsPlaceholder(const Button& button)
{
    auto image = button.backgroundImageForState(ControlState::Normal);
    if (!image)
        return true;
    // The placeholder's PNG bytes are computed once and kept; buttons are compared by their image
    // bytes, not by image object.
    static const std::string placeholderPng = [] {
        auto placeholder = Image::named(kPlaceholderImage);
        return placeholder ? placeholder->pngData() : std::string();
    }();
    return image->pngData() == placeholderPng;
}

// MARK: - Loading

void JTMyIDCardVC::loadCard()
{
    Params param;
    if (auto account = KLAccountTool::GetAccount())
        param["UserID"] = account->UserID.str();
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kLoadHandler, param, ModelClass<JTMyIDCardModel>(),
        [screen](RecordList<JTMyIDCardModel> cards, int code) { screen->cardDidLoad(cards, code); },
        [](const HttpError&) { HUD::showError(kLoadFailureText); });
}

void JTMyIDCardVC::cardDidLoad(const RecordList<JTMyIDCardModel>& cards, int code)
{
    // A non-1 code only clears the HUD and leaves the form as it was.
    if (code != 1) {
        HUD::dismiss();
        return;
    }
    // Only the first record is used; an empty list clears the model, so the photo rows read "上传".
    idCardModel_ = cards.empty() ? nullptr : cards.front();
    if (idCardModel_ && idCardModel_->IDCardNo.hasValue())
        textIDCard()->setText(idCardModel_->IDCardNo.str());
    HUD::showProgress({}, HUDMaskType::Black);
    std::string frontURL = idCardModel_ ? idCardModel_->IDCardFront.str() : std::string();
    std::string backURL = idCardModel_ ? idCardModel_->IDCardBack.str() : std::string();
    auto screen = sharedSelf(this);
    // The back photo starts only after the front one finishes. The HUD is dismissed and the table
    // reloaded only after both, so footer heights come from the final images.
    loadPhoto(imgFront(), frontURL, [screen, backURL] {
        screen->loadPhoto(screen->imgBack(), backURL, [screen] {
            HUD::dismiss();
            screen->tableView_->reloadData();
        });
    });
}

void JTMyIDCardVC::loadPhoto(const std::shared_ptr<Button>& button, const std::string& url, std::function<void()> next)
{
    auto placeholder = Image::named(kPlaceholderImage);
    // The placeholder shows while loading and stays when no image comes back.
    button->setBackgroundImage(placeholder);
    ImageLoader::shared().load(url, [button, placeholder, next = std::move(next)](std::shared_ptr<Image> image) {
        button->setBackgroundImage(image ? image : placeholder);
        // next runs on both outcomes of the load, so a missing front photo does not stop the back
        // one.
        if (next)
            next();
    });
}

// MARK: - Table

std::shared_ptr<TableViewCell> JTMyIDCardVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
    cell->textLabel()->setFont(Font::system(kMyIDCardFontSize));
    cell->textLabel()->setTextColor(kMyIDCardTitleColor);
    cell->detailTextLabel()->setFont(Font::system(kMyIDCardFontSize));
    cell->detailTextLabel()->setTextColor(kDetailColor);
    if (indexPath.section == 0) {
        cell->textLabel()->setText("身份证号");
        cell->setAccessoryView(textIDCard());
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    }
    cell->textLabel()->setText(indexPath.section == 1 ? "身份证正面" : "身份证背面");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    // Any loaded card marks both photo rows as uploaded, whatever its photo fields hold.
    cell->detailTextLabel()->setText(idCardModel_ ? "已上传" : "上传");
    return cell;
}

// A photo fills the width at its own proportions; the placeholder (or no
// picture) keeps the card's.
double JTMyIDCardVC::heightForFooter(TableView&, int section)
{
    // Section 0's footer is just a fixed gap.
    if (section == 0)
        return kNumberFooterHeight;
    auto button = section == 1 ? imgFront() : imgBack();
    auto image = button->backgroundImageForState(ControlState::Normal);
    double width = photoWidth();
    // showsPlaceholder is checked first, so image is non-null when its size is read, and a zero
    // width also falls back to the card ratio. For example, a 1000×500 photo in a 355 width gives
    // 355 × 500/1000 + 20 = 197.5.
    if (showsPlaceholder(*button) || !(image->size().width > 0))
        return width * kCardAspect + 20;
    return width * image->size().height / image->size().width + 20;
}

std::shared_ptr<View> JTMyIDCardVC::viewForFooter(TableView& table, int section)
{
    if (section == 0)
        return nullptr;
    // Reuses heightForFooter so the button fills the footer, less 10 on each side.
    double height = heightForFooter(table, section);
    auto footer = std::make_shared<View>(Rect { 0, 0, Screen::width(), height });
    footer->setBackgroundColor(Color::white());
    auto button = section == 1 ? imgFront() : imgBack();
    button->setFrame({ 10, 10, photoWidth(), height - 20 });
    footer->addSubview(button);
    return footer;
}

void JTMyIDCardVC::didSelectRow(TableView& table, IndexPath indexPath)
{
    // Only the two photo rows react; the number row does nothing.
    if (indexPath.section != 1 && indexPath.section != 2)
        return;
    // Closes the number keyboard before the picker sheet opens.
    view()->endEditing(true);
    table.deselectRow(indexPath, true);
    choosePhoto(indexPath.section);
}

bool JTMyIDCardVC::shouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// MARK: - Photos

// Editing is offered for the camera button only; the original picture,
// never the crop, is taken: a card photo is sent whole.
void JTMyIDCardVC::choosePhoto(int photoIndex)
{
    // Remembers which row asked, so setPickedImage knows which button gets the picture.
    index_ = photoIndex;
    alertController_ = PKPhotoSheet::upload(*this, { .editingForCamera = true }, &JTMyIDCardVC::setPickedImage);
}

void JTMyIDCardVC::setPickedImage(const std::shared_ptr<Image>& image)
{
    // A null image changes nothing.
    if (!image)
        return;
    if (index_ == 1)
        imgFront()->setBackgroundImage(image);
    else if (index_ == 2)
        imgBack()->setBackgroundImage(image);
    // Reloads so the footer heights follow the new photo's proportions.
    tableView_->reloadData();
}

void JTMyIDCardVC::clickedImage(Button& sender)
{
    // A temporary image view, in the button's own bounds, carries the picture to the browser.
    auto imageView = std::make_shared<ImageView>(sender.bounds());
    imageView->setImage(sender.backgroundImageForState(ControlState::Normal));
    // Inside the button for a moment, so the viewer grows out of its place.
    sender.addSubview(imageView);
    // The screen is passed as the browser's scroll delegate, reaching ScrollViewDelegate by way of
    // TableViewDelegate. viewForZooming and didZoom then tell the browser's scroll view apart from
    // the table.
    SJAvatarBrowser::showImage(imageView, std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<TableViewDelegate>(sharedSelf(this))));
    imageView->removeFromSuperview();
}

std::shared_ptr<View> JTMyIDCardVC::viewForZooming(ScrollView& scrollView)
{
    // The table itself never zooms.
    if (&scrollView == tableView_.get())
        return nullptr;
    return SJAvatarBrowser::currentview();
}

void JTMyIDCardVC::didZoom(ScrollView& scrollView)
{
    if (&scrollView == tableView_.get())
        return;
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

// MARK: - Saving

bool JTMyIDCardVC::validateIdentityCard(const std::string& text)
{
    // Only lengths 15 and 18 pass; every character but the last must be 0-9, and the last may also
    // be x or X. For example, seventeen digits followed by X passes, while an 18-character text
    // with a letter in fifth place fails.
    if (text.size() != 15 && text.size() != 18)
        return false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
    }
    char last = text.back();
    return isAsciiDigit(last) || last == 'x' || last == 'X';
}

std::string JTMyIDCardVC::checkForm()
{
    if (!validateIdentityCard(textIDCard()->text()))
        return kNumberFormatText;
    // A button with no background image at all fails here, before the placeholder checks.
    if (!imgFront()->backgroundImageForState(ControlState::Normal))
        return kNoFrontImageText;
    if (!imgBack()->backgroundImageForState(ControlState::Normal))
        return kNoBackImageText;
    // Also for a loaded card: a placeholder left by a photo that could not
    // be fetched would replace the photo the server keeps.
    if (showsPlaceholder(*imgFront_))
        return kFrontPlaceholderText;
    // imgFront_ and imgBack_ are read directly here; the getter calls above have already made
    // both.
    if (showsPlaceholder(*imgBack_))
        return kBackPlaceholderText;
    // An empty message means the form passes.
    return {};
}

void JTMyIDCardVC::GoSave()
{
    Log::write("保存");
    auto message = checkForm();
    // Any message stops the save and is shown as an error.
    if (!message.empty()) {
        HUD::showError(message);
        return;
    }
    save();
}

void JTMyIDCardVC::save()
{
    Params param;
    if (auto account = KLAccountTool::GetAccount())
        param["UserID"] = account->UserID.str();
    // The number is sent as typed; checkForm has already checked it.
    param["CardNo"] = textIDCard()->text();
    // One time part for both codes; their random parts differ, so the two
    // photos of one card never share a name on the server.
    std::string time = DateFormatter("yyyyMMddHHmmss").format(now());
    std::string front = PKExtension::randomWithCount(3);
    std::string back = PKExtension::randomWithCount(3);
    // Only the back part is redrawn, as often as needed, until it differs from the front part.
    while (back == front)
        back = PKExtension::randomWithCount(3);
    param["Front"] = time + front;
    param["Back"] = time + back;
    // The photos go in front-then-back order, the same order as the Front and Back codes.
    PKImages images { imgFront()->backgroundImageForState(ControlState::Normal), imgBack()->backgroundImageForState(ControlState::Normal) };

    HUD::showProgress(kSavingText, HUDMaskType::Black);
    auto screen = sharedSelf(this);
    PKRequestTool::requestUpdataImageWithURL(
        kSaveHandler, images, param,
        [screen](const Json& result, int code) { screen->saveDidFinish(result, code); },
        [](const HttpError&) { HUD::showError(kSaveFailureText); });
}

void JTMyIDCardVC::saveDidFinish(const Json& result, int code)
{
    if (code != 1) {
        // A refusal shows the server's reason, or the save-failure text when there is none.
        HUD::showError(PKReplyText::refusalText(result, kSaveFailureText));
        return;
    }
    // Success shows the server's own result text.
    HUD::showSuccess(PKRequestTool::resultText(result));
    // Pops without checking that this screen is on top.
    if (auto stack = navigationController())
        stack->popViewController(true);
}
