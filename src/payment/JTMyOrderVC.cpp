/*
 * Fetches, shows and acts on the user's orders of four kinds. A segment choice goes to chooseKind,
 * which replaces the table and asks for the first page. BeginFresh sends the shared Param to the
 * kind's handler in kKinds, and requestPage's callbacks fill or extend the rows and end the
 * refresh. cellForRow, openRow, cancelRow and payRow all read rows by switching on kind_, so kind_
 * must name the kind whose rows are held. The row buttons come back through the cell delegate to
 * cancelRow and payRow.
 */
#include "payment/JTMyOrderVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKRequestTool.h"
#include "base/PKScreenLinks.h"
#include "base/PKTheme.h"
#include "payment/JTOrderStatus.h"
#include "payment/JTTempLicenseDetailVC.h"
#include "payment/JTTrafficOrderDetailVC.h"
#include "payment/JTValidateCarDetailVC.h"
#include "payment/KMGoToPayVC.h"
#include "payment/PaymentHandOver.h"
#include "base/PKNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

namespace {

// Per kind: list handler, first-page and next-page transport failure texts
// (no next-page text for appeals).
struct KindTexts {
    const char* handler;
    const char* firstPageFailure;
    const char* nextPageFailure;
};

// Indexed by kind_, so the entries must follow the Kind values: traffic 0, temporary plate 1,
// agency inspection 2, appeals 3. The appeals entry has no next-page text, so a failed next page
// of appeals only undoes its page number and shows nothing.
constexpr KindTexts kKinds[] = {
    { "GetTrafficOrderList.ashx", "获取违章订单失败", "违章订单加载失败" },
    { "GetTempLicenseList.ashx", "临时牌照订单获取失败", "临时牌照订单加载失败" },
    { "GetValidateCarList.ashx", "代验车订单获取失败", "代验车订单加载失败" },
    { "GetAppealList.ashx", "违停解答订单获取失败", nullptr },
};

constexpr Color kSegmentBackground = Color::rgb(251, 251, 251);

}

JTWalletParam& JTMyOrderVC::Param()
{
    // Built on the first call only. The user ID is read from the account at that moment and kept,
    // and stays at its default when no account exists then. Every later request, of any kind,
    // reuses and changes this one PageNum.
    if (!param_) {
        param_.emplace();
        if (auto account = KLAccountTool::GetAccount())
            param_->UserID = account->UserID;
    }
    return *param_;
}

void JTMyOrderVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();

    // The titles' order must match Kind, since the selected index goes straight to chooseKind as a
    // kind.
    segmentState_ = std::make_shared<SegmentedControl>(std::vector<std::string> { "违章", "临时牌照", "代验车", "违停解答" });
    // Sits at y 64, 45 high, so a table built by chooseKind starts at 109.
    segmentState_->setFrame({ 0, 64, view()->width(), kSegmentHeight });
    segmentState_->setTitleTextAttributes({ Font::system(14), kThemeColor }, ControlState::Normal);
    segmentState_->setTitleTextAttributes({ Font::system(14), Color::white() }, ControlState::Selected);
    segmentState_->setTintColor(kThemeColor);
    segmentState_->setBackgroundColor(kSegmentBackground);
    segmentState_->setSelectedSegmentIndex(TrafficKind);
    segmentState_->addTarget(ControlEvent::ValueChanged, *this, &JTMyOrderVC::segmentChanged);
    view()->addSubview(segmentState_);

    chooseKind(TrafficKind);

    // A payment confirmed while the list shows changes an order's status.
    NotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(sharedSelf(this)), PKPaymentConfirmedNotification, nullptr,
        weakAction(*this, &JTMyOrderVC::ShowFresh, 0));
}

void JTMyOrderVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    // Where a user looks for a payment whose confirmation failed: it is
    // sent again now.
    PaymentHandOver::retry();
    // Asks for the first page of the kind shown each time the screen appears, for example on
    // coming back from a detail or payment screen.
    ShowFresh(0);
}

void JTMyOrderVC::segmentChanged(SegmentedControl& segments)
{
    chooseKind(segments.selectedSegmentIndex());
}

void JTMyOrderVC::chooseKind(int kind)
{
    // Indices outside 0..3 are ignored, keeping the current kind and table.
    if (kind < TrafficKind || kind > AppealKind)
        return;
    kind_ = kind;
    // The old table is dropped rather than reused. Replies still pending for it then fail
    // isCurrent in requestPage and are ignored.
    if (auto old = tableView())
        old->removeFromSuperview();
    // The old kind's rows must go before the new table asks for counts, since cells read them by
    // the new kind_.
    dataArray().clear();

    double y = segmentState_->maxY();
    // Fills from the segments' bottom to the view's bottom: for a 667-high view, y is 109 and the
    // height 558.
    auto table = std::make_shared<TableView>(Rect { 0, y, view()->width(), view()->height() - y }, TableViewStyle::Grouped);
    auto screen = sharedSelf(this);
    // Held weakly, so the table never keeps the screen alive.
    table->setDataSource(std::weak_ptr<TableViewDataSource>(screen));
    table->setDelegate(std::weak_ptr<TableViewDelegate>(screen));
    RefreshHeader::attach(table, weakAction(*this, &JTMyOrderVC::HeadFresh));
    RefreshFooter::attach(table, weakAction(*this, &JTMyOrderVC::FootFresh));
    setTableView(table);
    view()->addSubview(table);
    ShowFresh(0);
}

// A flag of 0 asks for the first page; any other value asks for the next. chooseKind keeps kind_
// within 0..3, so default serves only AppealKind.
void JTMyOrderVC::BeginFresh(int flag)
{
    switch (kind_) {
    case TrafficKind:
        requestPage<JTTrafficOrderListModel>(flag);
        break;
    case TempLicenseKind:
        requestPage<JTTempLicenseModel>(flag);
        break;
    case ValidateCarKind:
        requestPage<JTValidateCarModel>(flag);
        break;
    default:
        requestPage<JTAppealListModel>(flag);
        break;
    }
}

template <class Row>
void JTMyOrderVC::requestPage(int flag)
{
    // kind_ is within 0..3 here, because chooseKind rejects any other value.
    const KindTexts& texts = kKinds[kind_];
    auto& param = Param();
    // With pages 1 and 2 loaded, PageNum is 2 and a footer pull asks for 3. A failure then sets it
    // back to 2, so the next pull asks for 3 again. A first-page request always restarts at 1.
    param.PageNum = flag == 0 ? 1 : param.PageNum + 1;
    auto screen = sharedSelf(this);
    // A reply belongs to the table that asked; after a change of kind that
    // table is gone and the reply is dropped whole.
    std::weak_ptr<TableView> asked = tableView();
    // The table captured when the request was sent must still exist and be the one shown.
    auto isCurrent = [screen, asked] { return !asked.expired() && asked.lock() == screen->tableView(); };
    PKRequestTool::requestWithURL(
        texts.handler, param.toParams(), ModelClass<Row>(),
        [screen, flag, isCurrent](RecordList<Row> rows, int code) {
            // A stale reply is dropped before it touches rows, PageNum or EndFresh.
            if (!isCurrent())
                return;
            // Only code 1 counts as success. Any other code on a first page leaves the old rows in
            // place.
            if (code == 1) {
                if (flag == 0) {
                    screen->setRows(rows);
                    screen->tableView()->reloadData();
                } else {
                    screen->appendPage(rows);
                }
            } else if (flag != 0) {
                // Undoes the increment so the failed page is asked for again.
                --screen->Param().PageNum;
            }
            // Every reply that gets this far ends the refresh of its flag, whatever the outcome.
            screen->EndFresh(flag);
        },
        [screen, flag, isCurrent, texts](const HttpError&) {
            if (!isCurrent())
                return;
            if (flag == 0) {
                HUD::showError(texts.firstPageFailure);
            } else {
                --screen->Param().PageNum;
                if (texts.nextPageFailure)
                    HUD::showError(texts.nextPageFailure);
            }
            screen->EndFresh(flag);
        });
}

// Table.

int JTMyOrderVC::numberOfRows(TableView&, int)
{
    // Counts the rows of the kind shown and ignores the section argument.
    return static_cast<int>(dataArray().size());
}

std::shared_ptr<TableViewCell> JTMyOrderVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = JTMyOrderCell::cellWithTableView(tableView(), indexPath);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    // Set on every call, so a cell taken from the pool always reports to this screen.
    cell->delegate = std::weak_ptr<JTMyOrderCellDelegate>(sharedSelf(this));
    auto row = static_cast<std::size_t>(indexPath.row);
    switch (kind_) {
    case TrafficKind:
        // The setter must match kind_, since each one reads a different record type.
        cell->setTrafficModel(rowAt<JTTrafficOrderListModel>(row));
        break;
    case TempLicenseKind:
        cell->setTempModel(rowAt<JTTempLicenseModel>(row));
        break;
    case ValidateCarKind:
        cell->setValidateModel(rowAt<JTValidateCarModel>(row));
        break;
    default:
        cell->setAppealModel(rowAt<JTAppealListModel>(row));
        break;
    }
    return cell;
}

void JTMyOrderVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    // Animated deselection, so the highlight does not stay once the detail is pushed.
    tableView.deselectRow(indexPath, true);
    openRow(static_cast<std::size_t>(indexPath.row));
}

void JTMyOrderVC::pushScreen(const std::shared_ptr<ViewController>& screen)
{
    // Without a navigation controller, nothing is pushed.
    if (auto stack = navigationController())
        stack->pushViewController(screen, true);
}

void JTMyOrderVC::openRow(std::size_t row)
{
    // Each detail screen, and the appeal link, is given this back image.
    auto back = Image::named("login_09");
    switch (kind_) {
    case TrafficKind:
        if (auto order = rowAt<JTTrafficOrderListModel>(row)) {
            auto detail = std::make_shared<JTTrafficOrderDetailVC>(back);
            detail->setModel(order);
            pushScreen(detail);
        }
        break;
    case TempLicenseKind:
        if (auto order = rowAt<JTTempLicenseModel>(row)) {
            auto detail = std::make_shared<JTTempLicenseDetailVC>(back);
            detail->setModel(order);
            pushScreen(detail);
        }
        break;
    case ValidateCarKind:
        if (auto order = rowAt<JTValidateCarModel>(row)) {
            auto detail = std::make_shared<JTValidateCarDetailVC>(back);
            detail->setModel(order);
            pushScreen(detail);
        }
        break;
    default:
        if (auto appeal = rowAt<JTAppealListModel>(row)) {
            // The appeal detail comes from a screen link. When the link yields nothing, the tap
            // has no effect.
            if (auto detail = PKScreenLinks::follow(PKScreenLinks::appealDetails, back, appeal))
                pushScreen(detail);
        }
        break;
    }
}

// Buttons of a row.

void JTMyOrderVC::myOrderBtnDidClick(JTMyOrderCell&, IndexPath indexPath)
{
    // The index path is the one the cell asked of the table at tap time.
    cancelRow(static_cast<std::size_t>(indexPath.row));
}

void JTMyOrderVC::myOrderToPayDidClick(JTMyOrderCell&, IndexPath indexPath)
{
    payRow(static_cast<std::size_t>(indexPath.row));
}

void JTMyOrderVC::cancelRow(std::size_t row)
{
    auto account = KLAccountTool::GetAccount();
    // When signed out, the request goes with an empty user ID.
    Text userID = account ? account->UserID : Text {};
    Params params;
    // The order handler and its failure text, replaced only for appeals.
    const char* handler = kCancelOrderHandler;
    const char* failure = "取消订单失败";
    std::string orderNo;
    switch (kind_) {
    case TrafficKind: {
        auto order = rowAt<JTTrafficOrderListModel>(row);
        if (!order)
            return;
        // Orders send CategoryID as kind + 1: traffic 1, temporary plate 2, agency inspection 3.
        params = { { "UserID", userID.str() }, { "OrderNo", order->TrafficTicketOrderNo.str() }, { "CategoryID", "1" } };
        orderNo = order->TrafficTicketOrderNo.str();
        break;
    }
    case TempLicenseKind: {
        auto order = rowAt<JTTempLicenseModel>(row);
        if (!order)
            return;
        params = { { "UserID", userID.str() }, { "OrderNo", order->TempLicenseOrderNo.str() }, { "CategoryID", "2" } };
        orderNo = order->TempLicenseOrderNo.str();
        break;
    }
    case ValidateCarKind: {
        auto order = rowAt<JTValidateCarModel>(row);
        if (!order)
            return;
        params = { { "UserID", userID.str() }, { "OrderNo", order->ValidateCarOrderNo.str() }, { "CategoryID", "3" } };
        orderNo = order->ValidateCarOrderNo.str();
        break;
    }
    default: {
        auto appeal = rowAt<JTAppealListModel>(row);
        if (!appeal)
            return;
        // Appeals send AppealID and no category. The appeal's order number is kept only for the
        // hand-over check below.
        params = { { "UserID", userID.str() }, { "AppealID", appeal->AppealID.str() } };
        orderNo = appeal->AppealOrderNo.str();
        handler = kCancelAppealHandler;
        failure = "取消申诉失败";
        break;
    }
    }
    // A payment of the order waiting at a payment app could still take the
    // money of a cancelled order: it is closed first.
    if (!orderNo.empty() && !PaymentHandOver::makeRoomForCancel(orderNo))
        return;
    // The reply callbacks hold the screen, so it stays alive until the reply arrives.
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        handler, params,
        [screen, failure](const Json& result, int code) {
            if (code == 1) {
                HUD::showSuccess(PKRequestTool::resultText(result));
                // Refetches the first page so the cancelled order shows its new status.
                screen->ShowFresh(0);
            } else {
                // Shows the server's refusal text, falling back to the kind's failure text.
                HUD::showError(PKReplyText::refusalText(result, failure));
            }
        },
        [failure](const HttpError&) { HUD::showError(failure); });
}

void JTMyOrderVC::payRow(std::size_t row)
{
    Money price;
    std::string orderNo;
    std::string category;
    switch (kind_) {
    case TrafficKind: {
        auto order = rowAt<JTTrafficOrderListModel>(row);
        if (!order)
            return;
        // Each kind takes its amount from a different field, converted by JTOrderStatus::amount.
        // Appeals use feeValue.
        price = JTOrderStatus::amount(order->TrafficTicketOrderTotal);
        orderNo = order->TrafficTicketOrderNo;
        category = "1";
        break;
    }
    case TempLicenseKind: {
        auto order = rowAt<JTTempLicenseModel>(row);
        if (!order)
            return;
        price = JTOrderStatus::amount(order->TempLicenseFee);
        orderNo = order->TempLicenseOrderNo;
        category = "2";
        break;
    }
    case ValidateCarKind: {
        auto order = rowAt<JTValidateCarModel>(row);
        if (!order)
            return;
        price = JTOrderStatus::amount(order->ValidateFee);
        orderNo = order->ValidateCarOrderNo;
        category = "3";
        break;
    }
    default: {
        auto appeal = rowAt<JTAppealListModel>(row);
        if (!appeal)
            return;
        price = appeal->feeValue();
        orderNo = appeal->AppealOrderNo;
        // Appeals pay under category "4", although their cancel request sends no category.
        category = "4";
        break;
    }
    }
    // The payment screen is pushed only for an amount KMGoToPayVC accepts.
    if (!KMGoToPayVC::isPayable(price)) {
        HUD::showError(KMGoToPayVC::kUnpayableText);
        return;
    }
    auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
    pay->setAllPrice(price);
    pay->setOrderNo(orderNo);
    pay->setCategoryID(category);
    pushScreen(pay);
}
