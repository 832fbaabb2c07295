/*
 * Runs the top-up screen. viewDidLoad registers for the payment-success notification and builds a
 * two-section table (one amount row, two method rows), the amount field, the radio buttons and the
 * pay button. The amount chooser sets allPrice_ and its label, and the radio buttons set
 * selectedRow_. GoTopay asks the server for a deposit order, keeps its number in orderNo_, then
 * hands over to Alipay or WeChat Pay through KMPayment, storing the hand-over number in handOver_.
 * back compares a later success notification with handOver_ and pops to the root only on a match.
 */
#include "payment/JTGoTopUpVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKNotifications.h"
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
#include "platform/ui/TextMeasure.h"


using namespace platform;

namespace {
constexpr const char* kChooseAmountText = "请选择充值金额";
constexpr const char* kOrderFailedText = "充值下单失败";

// One payment-method row. kMethods is indexed by table row, so its order must match the radio
// buttons and selectedRow_ (0 Alipay, 1 WeChat Pay).
struct Method {
    const char* icon;
    const char* name;
    const char* prompt;
};
constexpr Method kMethods[] = {
    { "pay_01", "支付宝支付", "已安装支付宝客户端的用户使用" },
    { "pay_02", "微信支付", "已安装微信客户端的用户使用" },
};
}

JTGoTopUpVC::~JTGoTopUpVC()
{
    // Removes the observer that viewDidLoad registered.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void JTGoTopUpVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("充值");
    auto screen = sharedSelf(this);
    std::weak_ptr<JTGoTopUpVC> weak = screen;
    // The block holds the screen weakly, so the notification center never keeps it alive; a
    // notification that arrives after release does nothing.
    NotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(screen), PKFreshPaySuccessNotification, nullptr,
        [weak](const Notification& notification) {
            if (auto s = weak.lock())
                s->back(notification);
        });

    double width = Screen::mainBounds().width();
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, width, 322 }, TableViewStyle::Grouped);
    // Scrolling is off because the rows, headers and footers take about 236 points, which fits
    // inside the fixed 322.
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(screen));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(screen));
    view()->addSubview(tableView_);

    categoryID_ = "6";
    // Each entry is a number, a space, then the unit; chooserList parses the part before the
    // space.
    menuDrugType_ = { "300 元", "500 元", "700 元", "900 元", "1200 元", "2100 元", "3100 元", "4100 元", "5100 元" };

    // Made once and added to each rebuilt amount cell, so the chosen amount survives reloads; it
    // sits 20 points from the right edge.
    labPayNum_ = std::make_shared<TextField>(Rect { width - 20 - 130, 10, 130, 20 });
    // Not editable: a touch goes to the clear button laid over the row.
    labPayNum_->setUserInteractionEnabled(false);
    labPayNum_->setPlaceholder(kChooseAmountText);
    labPayNum_->setTextColor(kThemeColor);
    labPayNum_->setTextAlignment(TextAlignment::Right);
    labPayNum_->setFont(Font::system(14));

    // Exactly two radio buttons, matching the two rows of section 1 and the two entries of
    // kMethods.
    for (int row = 0; row < 2; ++row) {
        auto radio = std::make_shared<Button>(Rect { width - 42, 28, 22, 22 });
        radio->setTag(row);
        radio->setImage(Image::named("add_02"));
        radio->setImage(Image::named("add_01"), ControlState::Selected);
        // Each button captures its own row and holds the screen weakly, so a tap after release
        // does nothing.
        radio->addTarget(ControlEvent::TouchUpInside, [weak, row] {
            if (auto s = weak.lock())
                s->btnCheck(row);
        });
        radioButtons_.push_back(radio);
    }
    // Alipay is always the method shown chosen at first.
    btnCheck(0);
    // Reloads only after the radio buttons exist, because section 1's cells add them.
    tableView_->reloadData();

    // Placed 10 points under the table's bottom edge, so it moves with the table's fixed height.
    auto pay = std::make_shared<Button>(Rect { 10, tableView_->maxY() + 10, width - 20, 40 });
    pay->setBackgroundColor(kThemeColor);
    pay->setCornerRadius(5);
    pay->setTitle("立即充值");
    pay->setTitleColor(Color::white());
    pay->titleLabel()->setFont(Font::system(14));
    pay->addTarget(ControlEvent::TouchUpInside, *this, &JTGoTopUpVC::GoTopay);
    view()->addSubview(pay);
}

std::shared_ptr<View> JTGoTopUpVC::viewForHeader(TableView&, int section)
{
    // Section 0 has no header view; its 0.01 height keeps it out of sight.
    if (section == 0)
        return nullptr;
    auto header = std::make_shared<View>(Rect { 0, 0, Screen::mainBounds().width(), 40 });
    header->setBackgroundColor(Color { 0.902, 0.902, 0.902, 1 });
    auto label = std::make_shared<Label>(Rect { 20, 10, 80, 20 });
    label->setText("充值方式");
    label->setFont(Font::system(14));
    header->addSubview(label);
    return header;
}

std::shared_ptr<TableViewCell> JTGoTopUpVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    double width = Screen::mainBounds().width();
    auto content = cell->contentView();
    if (indexPath.section == 0) {
        auto title = std::make_shared<Label>(Rect { 20, 10, 80, 20 });
        title->setText("充值金额");
        title->setFont(Font::system(14));
        content->addSubview(title);
        // The shared amount field is added rather than a new one, so the chosen text shows in
        // every rebuilt cell.
        content->addSubview(labPayNum_);
        // The arrow sits 3 points right of the amount field: on a 375-wide screen the field ends
        // at 225+130=355, so the arrow starts at 358.
        auto arrow = std::make_shared<ImageView>(Rect { labPayNum_->maxX() + 3, 21, 9, 9 });
        arrow->setImage(Image::named("other_Arrow"));
        content->addSubview(arrow);
        // A clear button over the right 150 points takes the taps, since the amount field ignores
        // touches.
        auto opener = std::make_shared<Button>(Rect { width - 150, 0, 150, 40 });
        opener->setBackgroundColor(Color::clear());
        opener->addTarget(ControlEvent::TouchUpInside, *this, &JTGoTopUpVC::btnDrugClick);
        content->addSubview(opener);
        return cell;
    }
    auto row = static_cast<std::size_t>(indexPath.row);
    // Rows beyond the radio buttons get an empty cell, and this test also keeps kMethods[row] in
    // range.
    if (row >= radioButtons_.size())
        return cell;
    const Method& method = kMethods[row];
    auto icon = std::make_shared<ImageView>(Rect { 20, 16, 46, 46 });
    icon->setImage(Image::named(method.icon));
    content->addSubview(icon);
    Font bold = Font::boldSystem(14);
    // The name label is exactly as wide as its bold text measured at 20 points high.
    auto name = std::make_shared<Label>(Rect { 76, 19, measureText(method.name, bold, Size { 0, 20 }).width, 20 });
    name->setText(method.name);
    name->setFont(bold);
    content->addSubview(name);
    auto prompt = std::make_shared<Label>(Rect { 76, 39, width - 118, 20 });
    prompt->setText(method.prompt);
    prompt->setFont(Font::system(12));
    prompt->setTextColor(Color { 0.5, 0.5, 0.5, 1 });
    content->addSubview(prompt);
    content->addSubview(radioButtons_[row]);
    return cell;
}

void JTGoTopUpVC::btnCheck(int row)
{
    // Rows outside the radio buttons are ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= radioButtons_.size())
        return;
    // Clears the previous choice first. selectedRow_ starts at 0, so the first btnCheck(0) clears
    // and then sets the same button.
    radioButtons_[static_cast<std::size_t>(selectedRow_)]->setSelected(false);
    radioButtons_[static_cast<std::size_t>(row)]->setSelected(true);
    selectedRow_ = row;
    Log::write(kMethods[row].name);
}

void JTGoTopUpVC::btnDrugClick()
{
    if (chooserList_)
        chooserList_->dismissChooserList();
    // Only one chooser at a time: an open one is dismissed before the new one is shown.
    chooserList_ = std::make_shared<PKChooserView>(Rect { Screen::mainBounds().width() - 110, 104, 100, 190 }, menuDrugType_);
    chooserList_->setChooserListDelegate(std::weak_ptr<PKChooserViewDelegate>(sharedSelf(this)));
    chooserList_->showInView(view());
}

void JTGoTopUpVC::chooserList(PKChooserView&, int index)
{
    // An index outside the menu leaves the amount as it was.
    if (index < 0 || static_cast<std::size_t>(index) >= menuDrugType_.size())
        return;
    const auto& item = menuDrugType_[static_cast<std::size_t>(index)];
    // Parses the text before the first space, so "1200 元" gives 1200; a failed parse gives zero,
    // which GoTopay then refuses.
    allPrice_ = Money::parseOrZero(item.substr(0, item.find(' ')));
    labPayNum_->setText("￥" + allPrice_.format());
}

void JTGoTopUpVC::GoTopay()
{
    // A second tap while the order is being made would make a second order.
    if (ordering_.isOut())
        return;
    // A non-positive amount means no amount has been chosen yet.
    if (!allPrice_.isPositive()) {
        HUD::showError(kChooseAmountText);
        return;
    }
    // Whole yuan: the menu's amounts have no fen.
    std::string fee = std::to_string(allPrice_.roundedYuan());
    // With no account, the user ID is sent empty.
    auto account = KLAccountTool::GetAccount();
    auto screen = sharedSelf(this);
    // Both callbacks go through ordering_.ending, which pairs with the isOut() test at the top of
    // this method.
    PKRequestTool::requestResultCodeWithURL(
        kDepositHandler,
        Params { { "UserID", account ? account->UserID.str() : std::string() }, { "Fee", fee } },
        ordering_.ending([screen](const Json& result, int code) {
            // An order without a number could be neither paid nor confirmed.
            auto orderNo = code == 1 ? PKReplyText::orderNumberOf(result) : std::nullopt;
            // Only code 1 with an order number goes on; every other reply shows the same failure
            // text.
            if (!orderNo) {
                HUD::showError(kOrderFailedText);
                return;
            }
            // Kept on the screen, because Alipay() and httpService() read orderNo_ rather than
            // taking it as an argument.
            screen->orderNo_ = *orderNo;
            // Row 1 pays with WeChat Pay; any other selected row pays with Alipay.
            if (screen->selectedRow_ == 1)
                screen->httpService();
            else
                screen->Alipay();
        }),
        ordering_.ending([](const HttpError&) { HUD::showError(kOrderFailedText); }));
}

// A hand-over that did not reach the payment app leaves an earlier one
// waiting.
void JTGoTopUpVC::Alipay()
{
    // Pays allPrice_ under orderNo_ with the fixed subject and the screen's order kind, and also
    // passes the screen itself.
    if (auto handOver = KMPayment::payWithAlipay(kSubject, allPrice_, orderNo_, categoryID_, sharedSelf(this)))
        handOver_ = handOver;
}

void JTGoTopUpVC::httpService()
{
    // Like Alipay(), but through WeChat Pay, which takes no subject and no screen.
    if (auto handOver = KMPayment::payWithWeChat(allPrice_, orderNo_, categoryID_))
        handOver_ = handOver;
}

void JTGoTopUpVC::back(const Notification& notification)
{
    // Only the success that answers this screen's own hand-over takes it
    // home: not another screen's payment, nor a success when nothing was
    // handed over. The app confirms the top-up itself.
    auto answered = PaymentHandOver::answeredBy(notification);
    // Three ways to ignore the notification: it answers no hand-over, none is waiting here, or its
    // number is not this screen's.
    if (!answered || handOver_ == 0 || answered->number != handOver_)
        return;
    // Cleared before popping, so a repeated notification for the same hand-over does nothing.
    handOver_ = 0;
    // Returns to the root of the stack, not just back one screen.
    if (auto stack = navigationController())
        stack->popToRootViewController(true);
}
