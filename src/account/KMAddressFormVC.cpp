/*
 * Drives the shared address form. viewDidLoad builds four fixed cells, the table that serves them
 * and the submit button, then lets the subclass fill the first texts. goSubmit reads the fields,
 * passes each value to the subclass's write hooks and posts submitParams to submitHandler, with
 * submitting_ blocking a second request until the reply. The area picker writes through takeArea
 * and shows pickedAreaText. Keyboard observers are added on the first appearance and removed on
 * disappearing or destruction, and keyboardShow_ limits the lift to once per show.
 */
#include "account/KMAddressFormVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

namespace {

constexpr Color kAddressFormBackgroundColor = Color::rgb(230, 230, 230);
constexpr Color kButtonColor = kThemeColor;
constexpr Color kAddressFormTitleColor { 0.36, 0.36, 0.36, 1 };
constexpr Color kHighlightedTitleColor { 0.5, 0.5, 0.5, 1 };

}

KMAddressFormVC::KMAddressFormVC()
    : dataSource_ { "收货人:", "联系方式:", "所在地区:", "详细地址:" }
{
}

KMAddressFormVC::~KMAddressFormVC()
{
    // The observers are also removed here, for a screen freed without viewDidDisappear. The flag
    // makes a second removal do nothing.
    stopObservingKeyboard();
}

std::shared_ptr<JTUserModel> KMAddressFormVC::account() const
{
    return KLAccountTool::GetAccount();
}

void KMAddressFormVC::viewDidLoad()
{
    // The order matters. The cells must exist before the table reloads and asks cellForRow for
    // them. The table must come before the button placed from its maxY (64 + 230 + 20 = 314). The
    // fields must exist before fillFirstTexts writes into them.
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(kAddressFormBackgroundColor);
    setupFields();
    setupTable();
    setupSubmitButton();
    fillFirstTexts();
}

// Just below the navigation bar.
void KMAddressFormVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(Rect { 0, kTableTop, view()->width(), kTableHeight }, TableViewStyle::Grouped);
    tableView_->setBackgroundColor(Color::clear());
    tableView_->setScrollEnabled(false);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    auto self = sharedSelf(this);
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

void KMAddressFormVC::setupSubmitButton()
{
    submitButton_ = std::make_shared<Button>(Rect { 10, tableView_->maxY() + 20, view()->width() - 20, 44 });
    submitButton_->setCornerRadius(3);
    submitButton_->setClipsToBounds(true);
    submitButton_->setBackgroundColor(kButtonColor);
    submitButton_->setTitle(kSubmitTitle, ControlState::Normal);
    submitButton_->setTitleColor(Color::white(), ControlState::Normal);
    submitButton_->setTitleColor(kHighlightedTitleColor, ControlState::Highlighted);
    submitButton_->titleLabel()->setFont(Font::system(17));
    submitButton_->addTarget(ControlEvent::TouchUpInside, *this, &KMAddressFormVC::goSubmit);
    view()->addSubview(submitButton_);
}

std::shared_ptr<TextField> KMAddressFormVC::makeField(const std::string& placeholder)
{
    // Every field sits 110 points from the left and is right-aligned. Each takes the screen as
    // delegate, so Return goes through shouldReturn.
    auto field = std::make_shared<TextField>(Rect { 110, 5, view()->width() - 140, 30 });
    field->setTextAlignment(TextAlignment::Right);
    field->setFont(Font::system(14));
    field->setTextColor(Color::black());
    field->setKeyboardType(KeyboardType::Default);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setPlaceholder(placeholder);
    field->setDelegate(sharedSelf(this));
    return field;
}

// The rows are made once: their fields keep what the user typed when the
// table reloads.
void KMAddressFormVC::setupFields()
{
    textName_ = makeField("请输入收货人");
    textTel_ = makeField("请输入手机号");
    textArea_ = makeField("请选择  >");
    // The area can't be typed. Only the picker fills this field, and goSubmit takes an empty field
    // to mean no area was picked.
    textArea_->setUserInteractionEnabled(false);
    textAddress_ = makeField(streetPlaceholder());
    // The fields are in row order and are matched to dataSource_ by index, so dataSource_ must
    // hold no more than these four titles.
    const std::shared_ptr<TextField> fields[] = { textName_, textTel_, textArea_, textAddress_ };
    for (std::size_t row = 0; row < dataSource_.size(); ++row) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto title = std::make_shared<Label>(Rect { 20, 10, 80, 20 });
        title->setTextColor(kAddressFormTitleColor);
        title->setFont(Font::system(14));
        title->setTextAlignment(TextAlignment::Left);
        title->setText(dataSource_[row]);
        cell->contentView()->addSubview(title);
        cell->contentView()->addSubview(fields[row]);
        if (row == AreaRow) {
            auto arrow = std::make_shared<ImageView>(Image::named("user_cellbtn"));
            arrow->setFrame({ view()->width() - 31, 12, 16, 16 });
            cell->contentView()->addSubview(arrow);
        }
        cells_.push_back(cell);
    }
}

std::shared_ptr<TableViewCell> KMAddressFormVC::cellForRow(TableView&, IndexPath indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= cells_.size())
        return nullptr;
    return cells_[static_cast<std::size_t>(indexPath.row)];
}

void KMAddressFormVC::didSelectRow(TableView&, IndexPath indexPath)
{
    // Editing ends first so no keyboard stays up over the picker.
    view()->endEditing(true);
    if (indexPath.row == AreaRow)
        openAreaPicker();
}

void KMAddressFormVC::openAreaPicker()
{
    // A new picker is made for each opening and replaces the one last held in pickview_.
    pickview_ = YMCityPickView::cityWithCityPlistName(kAreaPlistName);
    pickview_->setDelegate(sharedSelf(this));
    pickview_->show();
}

void KMAddressFormVC::hideKeyBoard()
{
    for (auto& field : { textName_, textTel_, textArea_, textAddress_ }) {
        if (field && field->isFirstResponder())
            field->resignFirstResponder();
    }
}

bool KMAddressFormVC::shouldReturn(TextField& field)
{
    // Return only gives up the keyboard; focus does not move to the next field.
    if (field.isFirstResponder())
        field.resignFirstResponder();
    return true;
}

void KMAddressFormVC::touchesBegan()
{
    view()->endEditing(true);
}

void KMAddressFormVC::BackToParent()
{
    if (auto stack = navigationController())
        stack->popViewController(true);
}

// Submitting.

void KMAddressFormVC::goSubmit()
{
    if (submitting_.isOut())
        return;
    // Each attempt writes the record afresh in check order. An attempt that stops at the area or
    // street check has already written the receiver and phone.
    writeAddressID();
    auto stored = account();
    if (!textName_->text().empty()) {
        writeUserName(textName_->text());
    } else if (!stored || stored->UserNickName.empty()) {
        // An empty nickname is no receiver either: the address would carry
        // a blank name.
        HUD::showError(kNoReceiverText);
        return;
    } else {
        writeUserName(stored->UserNickName);
    }
    // The phone check has no failing case. An empty field falls back to the account's number, or
    // to an empty value when there is no account.
    if (!textTel_->text().empty())
        writeTel(textTel_->text());
    else
        writeTel(stored ? stored->UserName : Text {});
    if (textArea_->text().empty()) {
        HUD::showError(kNoAreaText);
        return;
    }
    if (textAddress_->text().empty()) {
        HUD::showError(kNoStreetText);
        return;
    }
    writeLocationDetail(textAddress_->text());

    auto screen = sharedSelf(this);
    // ending wraps both callbacks, so the in-flight mark ends on a reply and on a transport error
    // alike. The screen is held until then.
    PKRequestTool::requestResultCodeWithURL(
        submitHandler(), submitParams(),
        submitting_.ending([screen](const Json& result, int code) { screen->submitDidFinish(result, code); }),
        submitting_.ending([](const HttpError&) { HUD::showError(kTransportFailureText); }));
}

// Only the screen on top closes, so a late success never pops the list
// under it.
void KMAddressFormVC::submitDidFinish(const Json& result, int code)
{
    if (code != 1) {
        // refusalText gets kTransportFailureText as its fallback text.
        HUD::showError(PKReplyText::refusalText(result, kTransportFailureText));
        return;
    }
    HUD::showSuccess(PKRequestTool::resultText(result));
    auto stack = navigationController();
    if (stack && stack->topViewController() == shared_from_this())
        stack->popViewController(true);
}

// The area picker.

void KMAddressFormVC::cityPickerViewDidSelectCity(const KMSelectCityModel& city)
{
    takeArea(city);
    textArea_->setText(pickedAreaText());
}

// Keyboard.

void KMAddressFormVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    // Repeated appearances add no second pair of observers. Only stopObservingKeyboard clears the
    // flag.
    if (observingKeyboard_)
        return;
    observingKeyboard_ = true;
    // The observer handed to the center is the ViewController part of this screen.
    // stopObservingKeyboard removes it by the same address.
    std::weak_ptr<ViewController> weak = shared_from_this();
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(weak, Keyboard::kWillShowNotification, nullptr, weakAction(*this, &KMAddressFormVC::keyboardShow));
    center.addObserver(weak, Keyboard::kWillHideNotification, nullptr, weakAction(*this, &KMAddressFormVC::keyboardHide));
}

void KMAddressFormVC::viewDidDisappear(bool animated)
{
    PKViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

void KMAddressFormVC::stopObservingKeyboard()
{
    if (!observingKeyboard_)
        return;
    observingKeyboard_ = false;
    auto& center = NotificationCenter::defaultCenter();
    // The cast yields the ViewController base address, the same object the weak pointer given to
    // addObserver points to. With several base classes, a plain this could differ from it.
    const void* owner = static_cast<const ViewController*>(this);
    center.removeObserver(owner, Keyboard::kWillShowNotification);
    center.removeObserver(owner, Keyboard::kWillHideNotification);
}

void KMAddressFormVC::keyboardShow(const Notification& notification)
{
    // A second will-show, e.g. when focus moves from one field to another, finds the flag set and
    // moves nothing, so the lift stays 20 and never becomes 40.
    if (keyboardShow_)
        return;
    keyboardShow_ = true;
    View::animate(Keyboard::animationDuration(notification), [this] { moveView(-kKeyboardLift); });
}

void KMAddressFormVC::keyboardHide(const Notification& notification)
{
    if (!keyboardShow_)
        return;
    keyboardShow_ = false;
    // The view goes back to y 0, a fixed position, not an earlier stored y.
    View::animate(Keyboard::animationDuration(notification), [this] { moveView(0); });
}

void KMAddressFormVC::moveView(double y)
{
    view()->setY(y);
}
