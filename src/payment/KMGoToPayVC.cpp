/*
 * Shows the amount due and lets the user pick Alipay, WeChat Pay or the wallet balance, then pays.
 * KMGoToPayTableSource builds the cells from the screen's three parallel arrays. Each method row
 * gets a radio button tagged with its row, and btnCheck keeps exactly one of them in selectBtn_.
 * GoTopay checks that no payment is out, the price, the order number and CategoryID_, then
 * dispatches on the selected row. Alipay and WeChat Pay hand the order to KMPayment and keep the
 * hand-over number in handOver_. back pops to the root only when the success notification answers
 * that hand-over for this order. The balance path checks the balance and closes waiting hand-overs
 * before PayProcess sends the confirmation.
 */
#include "payment/KMGoToPayVC.h"

#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "base/PKReplyText.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "payment/KMPayment.h"
#include "payment/PaymentHandOver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"

using namespace platform;

namespace {

constexpr Color kHeaderGrey { 0.902, 0.902, 0.902, 1 };
constexpr Color kPromptGrey { 0.5, 0.5, 0.5, 1 };
constexpr Color kOrange { 1, 0.5, 0, 1 };
constexpr double kTableHeight = 400;
constexpr double kAmountRowHeight = 40;
constexpr double kMethodRowHeight = 78;
constexpr double kMethodHeaderHeight = 40;
constexpr double kNoHeight = 0.01;
constexpr const char* kPayFailedText = "支付失败";

std::string priceText(Money price)
{
    // The amount is shown as "￥" followed by Money's formatted text.
    return "￥" + price.format();
}

std::shared_ptr<Label> makeLabel(Rect frame, const std::string& text, Font font)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    return label;
}

}

// The table's rows: the amount, then the three methods.
class KMGoToPayTableSource : public TableViewDataSource, public TableViewDelegate {
public:
    // The screen owns this source through source_, so it keeps only a weak pointer back to avoid a
    // cycle.
    explicit KMGoToPayTableSource(std::weak_ptr<KMGoToPayVC> screen)
        : screen_(std::move(screen))
    {
    }

    int numberOfSections(TableView&) override { return 2; }
    // Section 0 holds the amount; section 1 holds one row per entry of the three method arrays
    // filled in viewDidLoad.
    int numberOfRows(TableView&, int section) override { return section == 0 ? 1 : 3; }
    double heightForRow(TableView&, IndexPath indexPath) override
    {
        return indexPath.section == 0 ? kAmountRowHeight : kMethodRowHeight;
    }
    // Section 0 gets a 0.01-point header and no header view.
    double heightForHeader(TableView&, int section) override { return section == 0 ? kNoHeight : kMethodHeaderHeight; }
    double heightForFooter(TableView&, int) override { return kNoHeight; }
    std::shared_ptr<View> viewForHeader(TableView& table, int section) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override;

private:
    std::shared_ptr<TableViewCell> amountCell(TableView& table, KMGoToPayVC& screen);
    std::shared_ptr<TableViewCell> methodCell(TableView& table, KMGoToPayVC& screen, int row);

    std::weak_ptr<KMGoToPayVC> screen_;
};

std::shared_ptr<View> KMGoToPayTableSource::viewForHeader(TableView& table, int section)
{
    if (section == 0)
        return nullptr;
    auto header = std::make_shared<View>(Rect { 0, 0, table.width(), kMethodHeaderHeight });
    header->setBackgroundColor(kHeaderGrey);
    header->addSubview(makeLabel({ 20, 10, 80, 20 }, "支付方式", Font::system(14)));
    return header;
}

std::shared_ptr<TableViewCell> KMGoToPayTableSource::cellForRow(TableView& table, IndexPath indexPath)
{
    // If the screen is gone there is nothing to draw from, and no cell is returned.
    auto screen = screen_.lock();
    if (!screen)
        return nullptr;
    return indexPath.section == 0 ? amountCell(table, *screen) : methodCell(table, *screen, indexPath.row);
}

std::shared_ptr<TableViewCell> KMGoToPayTableSource::amountCell(TableView& table, KMGoToPayVC& screen)
{
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(makeLabel({ 20, 10, 80, 20 }, "请支付", Font::system(14)));
    auto amount = makeLabel({ table.width() - 20 - 130, 10, 130, 20 }, priceText(screen.allPrice()), Font::system(14));
    amount->setTextAlignment(TextAlignment::Right);
    amount->setTextColor(kThemeColor);
    cell->contentView()->addSubview(amount);
    return cell;
}

std::shared_ptr<TableViewCell> KMGoToPayTableSource::methodCell(TableView& table, KMGoToPayVC& screen, int row)
{
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    // row indexes the three arrays directly, so they must share the row order.
    auto icon = std::make_shared<ImageView>(Image::named(screen.arrImage_[row]));
    icon->setFrame({ 20, 16, 46, 46 });
    content->addSubview(icon);

    Font nameFont = Font::boldSystem(14);
    const auto& name = screen.arrStyle_[row];
    // The name is measured so the balance note can start 5 points after its end.
    double nameWidth = measureText(name, nameFont, { 1000, 20 }, 1).width;
    content->addSubview(makeLabel({ 76, 19, nameWidth, 20 }, name, nameFont));

    auto prompt = makeLabel({ 76, 39, Screen::mainBounds().width() - 118, 20 }, screen.arrPrompt_[row], Font::system(12));
    prompt->setTextColor(kPromptGrey);
    content->addSubview(prompt);

    if (row == KMGoToPayVC::BalanceRow) {
        auto account = KLAccountTool::GetAccount();
        // The stored balance text is shown as stored, or empty when no account is stored.
        std::string balance = account ? account->UserWalletMoney.str() : std::string();
        auto note = makeLabel({ 76 + nameWidth + 5, 21, 100, 20 }, "剩余" + balance + "元", Font::system(10));
        note->setTextColor(kOrange);
        content->addSubview(note);
    }

    auto radio = Button::create();
    radio->setFrame({ Screen::mainBounds().width() - 42, 28, 22, 22 });
    radio->setImage(Image::named("add_02"), ControlState::Normal);
    radio->setImage(Image::named("add_01"), ControlState::Selected);
    // The tag carries the row. selectedRow, payMethod and GoTopay all read the choice from it.
    radio->setTag(row);
    radio->addTarget(ControlEvent::TouchUpInside, screen, &KMGoToPayVC::btnCheck);
    content->addSubview(radio);

    // A flag of 1 preselects the balance row; any other flag preselects Alipay.
    int preselected = screen.flag() == 1 ? KMGoToPayVC::BalanceRow : KMGoToPayVC::AlipayRow;
    // Cells are built anew on each reload: keep the user's choice, and make
    // the first choice the preselected row.
    int selected = screen.selectedRow();
    // Selecting here during the build keeps the radio that is showing as selectBtn_ after each
    // reload.
    if ((selected < 0 && row == preselected) || selected == row)
        screen.btnCheck(radio);
    (void)table;
    return cell;
}

KMGoToPayVC::KMGoToPayVC() = default;

KMGoToPayVC::KMGoToPayVC(std::shared_ptr<Image> backImage)
    : PKViewController(std::move(backImage))
{
}

KMGoToPayVC::~KMGoToPayVC()
{
    // Removes the observer that observePaySuccess registered.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void KMGoToPayVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("支付");
    observePaySuccess();
    // Index 0 is Alipay, 1 WeChat Pay and 2 the balance, in all three arrays.
    arrImage_ = { "pay_01", "pay_02", "pay_03" };
    arrStyle_ = { "支付宝支付", "微信支付", "账户余额" };
    arrPrompt_ = { "已安装支付宝客户端的用户使用", "已安装微信客户端的用户使用", "用账户的余额直接支付" };
    setupTable();
    setupPayButton();
}

void KMGoToPayVC::observePaySuccess()
{
    // back runs on each PKFreshPaySuccessNotification and decides for itself whether the
    // notification concerns this screen.
    NotificationCenter::defaultCenter().addObserver(weakSelf(this), PKFreshPaySuccessNotification, nullptr,
        weakAction(*this, &KMGoToPayVC::back));
}

void KMGoToPayVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, view()->width(), kTableHeight }, TableViewStyle::Grouped);
    tableView_->setScrollEnabled(false);
    tableView_->setAllowsSelection(false);
    // The source gets this screen as a weak pointer and is kept alive by source_.
    source_ = std::make_shared<KMGoToPayTableSource>(sharedSelf(this));
    tableView_->setDataSource(source_);
    tableView_->setDelegate(source_);
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

void KMGoToPayVC::setupPayButton()
{
    payButton_ = Button::create();
    // The button sits 10 points below the table's bottom edge.
    payButton_->setFrame({ 10, tableView_->y() + tableView_->height() + 10, view()->width() - 20, 40 });
    payButton_->setTitle("立即支付", ControlState::Normal);
    payButton_->setBackgroundColor(kThemeColor);
    payButton_->setCornerRadius(5);
    payButton_->titleLabel()->setFont(Font::system(14));
    payButton_->addTarget(ControlEvent::TouchUpInside, *this, &KMGoToPayVC::GoTopay);
    view()->addSubview(payButton_);
}

// When no radio is selected the result is -1, which payMethod and GoTopay treat as the balance.
int KMGoToPayVC::selectedRow() const { return selectBtn_ ? selectBtn_->tag() : -1; }

std::string KMGoToPayVC::payMethod() const
{
    switch (selectedRow()) {
    case WeChatRow: return PaymentHandOver::payMethod(PaymentHandOver::App::WeChat);
    case AlipayRow: return PaymentHandOver::payMethod(PaymentHandOver::App::Alipay);
    // Any other row, including -1, pays from the balance.
    default: return PaymentHandOver::kBalancePayMethod;
    }
}

void KMGoToPayVC::btnCheck(const std::shared_ptr<Button>& sender)
{
    if (!sender)
        return;
    // The previous radio is deselected so only one shows as chosen.
    if (selectBtn_)
        selectBtn_->setSelected(false);
    sender->setSelected(true);
    selectBtn_ = sender;
    switch (sender->tag()) {
    case AlipayRow: Log::write("支付宝支付"); break;
    case WeChatRow: Log::write("微信支付"); break;
    default: Log::write("账户支付"); break;
    }
}

void KMGoToPayVC::GoTopay(const std::shared_ptr<Button>&)
{
    // A second tap while the balance payment is out would pay twice.
    if (paying_.isOut())
        return;
    // No method is asked to pay nothing, or less than nothing.
    if (!isPayable(allPrice_)) {
        HUD::showError(kUnpayableText);
        return;
    }
    // Nor an order that has no number or kind to be confirmed under.
    if (orderNo_.empty() || !CategoryID_) {
        HUD::showError(kPayFailedText);
        return;
    }
    // Alipay and WeChat Pay leave the app, while the balance is paid by a request sent from here.
    switch (selectedRow()) {
    case AlipayRow: Alipay(); break;
    case WeChatRow: httpService(); break;
    default: QMBgoToPay(); break;
    }
}

// A hand-over that did not reach the payment app leaves an earlier one of
// this order waiting.
void KMGoToPayVC::Alipay()
{
    if (auto handOver = KMPayment::payWithAlipay(kSubject, allPrice_, orderNo_, CategoryID_.value_or(std::string()), this))
        handOver_ = handOver;
}

void KMGoToPayVC::httpService()
{
    if (auto handOver = KMPayment::payWithWeChat(allPrice_, orderNo_, CategoryID_.value_or(std::string())))
        handOver_ = handOver;
}

void KMGoToPayVC::QMBgoToPay()
{
    auto account = KLAccountTool::GetAccount();
    // A balance that is not an amount pays nothing.
    Money balance = account ? Money::parseOrZero(account->UserWalletMoney.str()) : Money();
    // For example a price of 30 against a balance of 20 is refused.
    if (allPrice_ > balance) {
        HUD::showError("余额不足,无法支付");
        return;
    }
    // The order is paid here and now: a payment of it still waiting at
    // Alipay or WeChat Pay is closed there first, as switching between the
    // two does, or paying it there later would move the money a second
    // time. One already paid there is not paid again.
    std::string closed;
    // A non-empty refusal stops the payment; closed receives a note about what was closed, if
    // anything.
    if (auto refusal = PaymentHandOver::makeRoomForBalance(orderNo_, closed); !refusal.empty()) {
        HUD::showError(refusal);
        return;
    }
    // Zeroed so a late success notice for an earlier hand-over is ignored by back.
    handOver_ = 0;
    if (!closed.empty())
        HUD::showInfo(closed);
    PayProcess();
}

// The balance payment: its confirmation is the payment itself, so the user
// learns here whether it went through. Alipay and WeChat Pay payments are
// confirmed by the app (PaymentHandOver), whatever screen is showing then.
void KMGoToPayVC::PayProcess()
{
    auto account = KLAccountTool::GetAccount();
    // The method sent is the one for the selected row, which is the balance here.
    auto param = PaymentHandOver::confirmationParams(
        account ? account->UserID.str() : std::string(), payMethod(), orderNo_, CategoryID_.value_or(std::string()));
    auto self = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(PaymentHandOver::kPayProcessHandler, param,
        paying_.ending([self](const Json& result, int code) {
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, kPayFailedText));
                return;
            }
            // A confirmed payment leaves the whole payment flow and returns to the root screen.
            if (auto navigation = self->navigationController())
                navigation->popToRootViewController(true);
        }),
        paying_.ending([](const HttpError&) { HUD::showError(kPayFailedText); }));
}

void KMGoToPayVC::back(const Notification& notification)
{
    // Without a category this screen never handed anything over.
    if (!CategoryID_)
        return;
    auto answered = PaymentHandOver::answeredBy(notification);
    // Only a notice answering this screen's latest hand-over, for this order, is acted on.
    if (!answered || handOver_ == 0 || answered->number != handOver_ || answered->orderNo != orderNo_)
        return;
    // Cleared first, so the same answer cannot pop twice.
    handOver_ = 0;
    // The app confirms the payment; this screen's part is done.
    if (auto navigation = navigationController())
        navigation->popToRootViewController(true);
}
