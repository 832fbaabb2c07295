/*
 * Builds and runs the shared order detail screen from the record its subclass exposes through
 * order(). viewDidLoad lays out the table, the bar's cancel button and the pay button, and fixes
 * once whether they are enabled from the status. The table takes titles from arrLeft_ and values
 * from order() on each call. GoCancel and gotoPay act on the same record. lookRow is left to the
 * subclass, which can call showPhoto for picture rows. order() returns a copy each time, so every
 * call reads the record as it stands then.
 */
#include "payment/JTOrderDetailVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKRequestTool.h"
#include "base/SJAvatarBrowser.h"
#include "base/PKTheme.h"
#include "payment/JTOrderStatus.h"
#include "payment/KMGoToPayVC.h"
#include "payment/PaymentHandOver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kTitleColor { 0.165, 0.165, 0.165, 1 };
constexpr Color kPressedColor { 0.5, 0.5, 0.5, 1 };
constexpr Color kDisabledPayColor { 0.4, 0.4, 0.4, 1 };
// Tag given to every value label added to a cell.
constexpr int kValueTag = 100;

}

void JTOrderDetailVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle(screenTitle());
    setupBar();

    // 60 points are left below the table for the pay button.
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, view()->width(), view()->height() - 60 }, TableViewStyle::Grouped);
    auto screen = sharedSelf(this);
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(screen));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(screen));
    view()->addSubview(tableView_);

    std::vector<std::string> titles;
    for (const auto& row : order().rows)
        titles.push_back(row.title);
    // Two sections: the order's row titles, then a single status row.
    arrLeft_ = { titles, { kStatusTitle } };
    setupPayButton();

    // Paying and cancelling are for an unpaid order only, decided once.
    bool payable = JTOrderStatus::detailPayable(order().status);
    payButton_->setEnabled(payable);
    // A grey button marks an order that cannot be paid.
    payButton_->setBackgroundColor(payable ? kThemeColor : kDisabledPayColor);
    btnRight_->setEnabled(payable);
    btnRight_->setHidden(!payable);
}

void JTOrderDetailVC::viewDidLayoutSubviews()
{
    PKViewController::viewDidLayoutSubviews();
    // For a 600-high, 375-wide view, the table spans 0..540 and the button sits at y 550, 355 wide
    // and 40 high, leaving 10 points on each side.
    tableView_->setFrame({ 0, 0, view()->width(), view()->height() - 60 });
    payButton_->setFrame({ 10, view()->height() - 50, view()->width() - 20, 40 });
}

JTOrderDetailVC::RowValue JTOrderDetailVC::rowValue(int row) const
{
    // An index outside the rows gives an empty value: no text, black, and no reaction to a tap.
    auto rows = order().rows;
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].value : RowValue {};
}

void JTOrderDetailVC::setupBar()
{
    btnRight_ = std::make_shared<Button>(Rect { 0, 0, 40, 20 });
    btnRight_->setTitle("取消", ControlState::Normal);
    btnRight_->titleLabel()->setFont(Font::system(14));
    btnRight_->setTitleColor(kThemeColor, ControlState::Normal);
    btnRight_->setTitleColor(kPressedColor, ControlState::Highlighted);
    btnRight_->addTarget(ControlEvent::TouchUpInside, *this, &JTOrderDetailVC::GoCancel);
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(btnRight_));
}

void JTOrderDetailVC::setupPayButton()
{
    payButton_ = std::make_shared<Button>(Rect { 10, view()->height() - 50, view()->width() - 20, 40 });
    payButton_->setCornerRadius(3);
    payButton_->setTitle("支 付", ControlState::Normal);
    payButton_->setTitleColor(Color::white(), ControlState::Normal);
    payButton_->setTitleColor(kPressedColor, ControlState::Highlighted);
    payButton_->titleLabel()->setFont(Font::system(14));
    payButton_->addTarget(ControlEvent::TouchUpInside, *this, &JTOrderDetailVC::gotoPay);
    view()->addSubview(payButton_);
}

void JTOrderDetailVC::GoCancel()
{
    // A payment of the order waiting at a payment app could still take the
    // money of a cancelled order: it is closed first.
    auto shown = order();
    // When the hand-over cannot make room, the cancel is abandoned before any request is sent.
    if (!PaymentHandOver::makeRoomForCancel(shown.orderNo.str()))
        return;
    auto account = KLAccountTool::GetAccount();
    // UserID is empty when signed out. CategoryID comes from the subclass's record.
    Params params {
        { "UserID", account ? account->UserID.str() : std::string() },
        { "OrderNo", shown.orderNo.str() },
        { "CategoryID", shown.categoryID },
    };
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kCancelHandler, params,
        [screen](const Json& result, int code) {
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, kCancelFailedText));
                return;
            }
            HUD::showSuccess(PKRequestTool::resultText(result));
            // On success, the screen leaves the navigation stack.
            if (auto stack = screen->navigationController())
                stack->popViewController(true);
        },
        [](const HttpError&) { HUD::showError(kCancelFailedText); });
}

void JTOrderDetailVC::gotoPay()
{
    auto shown = order();
    auto amount = JTOrderStatus::amount(shown.amount);
    // An amount KMGoToPayVC does not accept stops here with its error text.
    if (!KMGoToPayVC::isPayable(amount)) {
        HUD::showError(KMGoToPayVC::kUnpayableText);
        return;
    }
    auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
    pay->setAllPrice(amount);
    pay->setOrderNo(shown.orderNo.str());
    pay->setCategoryID(shown.categoryID);
    if (auto stack = navigationController())
        stack->pushViewController(pay, true);
}

// Table.

int JTOrderDetailVC::numberOfSections(TableView&)
{
    // After viewDidLoad this is always 2.
    return static_cast<int>(arrLeft_.size());
}

int JTOrderDetailVC::numberOfRows(TableView&, int section)
{
    // An unknown section has no rows.
    if (section < 0 || section >= static_cast<int>(arrLeft_.size()))
        return 0;
    return static_cast<int>(arrLeft_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<TableViewCell> JTOrderDetailVC::cellForRow(TableView&, IndexPath indexPath)
{
    // A fresh cell on each call, never reused, so the value label added below never stacks on an
    // earlier one.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
    const auto& titles = arrLeft_[static_cast<std::size_t>(indexPath.section)];
    cell->textLabel()->setText(titles[static_cast<std::size_t>(indexPath.row)]);
    cell->textLabel()->setTextColor(kTitleColor);
    cell->textLabel()->setFont(Font::system(14));

    RowValue value;
    // Section 0 reads the subclass's rows. Section 1 shows the status text in the theme colour,
    // with no tap.
    if (indexPath.section == 0)
        value = rowValue(indexPath.row);
    else
        value = { JTOrderStatus::detailText(order().status), true, false };

    // On a 375-wide screen, a look row's label spans 100..345, leaving room for the disclosure
    // indicator. Other labels end at 355.
    double right = Screen::mainBounds().width() - (value.look ? 30 : 20);
    auto label = std::make_shared<Label>(Rect { 100, 12, right - 100, 20 });
    label->setTag(kValueTag);
    label->setTextAlignment(TextAlignment::Right);
    label->setFont(Font::system(14));
    label->setText(value.look ? std::string(kLookText) : value.text);
    // Look rows always show "查看" in the theme colour, whatever their text.
    label->setTextColor(value.theme || value.look ? kThemeColor : Color::black());
    cell->contentView()->addSubview(label);

    if (value.look)
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    else
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

void JTOrderDetailVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    // The status section never reacts to a tap.
    if (indexPath.section != 0)
        return;
    if (rowValue(indexPath.row).look)
        lookRow(indexPath.row);
}

void JTOrderDetailVC::showPhoto(const std::string& url)
{
    // The placeholder shows until loading ends, and again if no image arrives.
    auto placeholder = Image::named("nopicture_01");
    auto imageView = std::make_shared<ImageView>(Rect { 0, 0, 100, 100 });
    imageView->setImage(placeholder);
    auto weak = weakSelf(this);
    ImageLoader::shared().load(url, [weak, imageView, placeholder](std::shared_ptr<Image> image) {
        // If the screen has gone by the time the image arrives, the viewer is not opened.
        auto screen = weak.lock();
        if (!screen)
            return;
        imageView->setImage(image ? image : placeholder);
        // The screen is cast through its table delegate base to the scroll view delegate that the
        // viewer takes.
        SJAvatarBrowser::showImage(imageView, std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<TableViewDelegate>(screen)));
    });
}
