/*
 * Runs the wallet screen. Section 0 is one balance row built from the stored account; section 1
 * lists the server's wallet records page by page; a withdrawal button sits under the table.
 * viewDidLoad loads page 1 and listens for confirmed top-ups. Every appearance refreshes the
 * stored user, so the balance row follows the server, and each appearance after the first reloads
 * page 1. BeginFresh's flag chooses between replacing the list (0) and appending the next page
 * (any other value).
 */
#include "payment/JTWalletVC.h"

#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "payment/JTBankCardManageVC.h"
#include "payment/JTGoTopUpVC.h"
#include "payment/JTWalletCell.h"
#include "payment/JTWithDrawApplyVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {
constexpr Color kMoneyColor = Color::rgb(237, 142, 46);
}

void JTWalletVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    // weakAction keeps the bar button from holding the screen alive.
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("绑定银行卡", BarButtonItemStyle::Plain, weakAction(*this, &JTWalletVC::bindingBank)));
    auto bounds = view()->bounds();
    // Leaves 60 points under the table for the withdrawal button, which apply() puts 50 points
    // above the bottom, 40 high.
    tableView()->setFrame(Rect { 0, 0, bounds.width(), bounds.height() - 60 });
    ShowFresh(0);
    view()->addSubview(apply());

    // A top-up confirmed while the wallet shows changes its balance and records.
    auto weak = weakSelf(this);
    // Both the observer's owner and the capture are weak, so the registration never keeps the
    // screen alive.
    NotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(sharedSelf(this)), PKPaymentConfirmedNotification,
        nullptr, [weak](const Notification&) {
            if (auto screen = weak.lock()) {
                screen->refreshUser();
                screen->ShowFresh(0);
            }
        });
}

void JTWalletVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    refreshUser();
    // Back from a withdrawal or a top-up: its record is listed at once,
    // without a pull.
    if (appearedBefore_)
        BeginFresh(0);
    // The first appearance is skipped because viewDidLoad has just loaded page 1.
    appearedBefore_ = true;
}

// The balance is the server's: the stored account is replaced by the
// fetched user. A reply without a user keeps the stored one, so an odd
// answer never signs the user out from here.
void JTWalletVC::refreshUser()
{
    auto account = KLAccountTool::GetAccount();
    if (!account)
        return;
    // The reply holds the screen alive until it arrives.
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kUserInfoHandler, Params { { "UserID", account->UserID.str() } }, ModelClass<JTUserModel>(),
        [screen](RecordList<JTUserModel> users, int code) {
            // The save is skipped on a failed code, an empty list, a null first record, or a
            // record KLAccountTool does not accept as the stored user's.
            if (code != 1 || users.empty() || !users.front() || !KLAccountTool::isFreshRecordOfStoredUser(*users.front()))
                return;
            KLAccountTool::SaveAccount(users.front());
            screen->tableView()->reloadData();
        },
        // A failed refresh keeps the stored balance; the list's own load reports the network.
        [](const HttpError&) { });
}

JTWalletParam& JTWalletVC::param()
{
    // Made once: the UserID is read on first use, so later pages keep using that same id.
    if (!paramMade_) {
        paramMade_ = true;
        auto account = KLAccountTool::GetAccount();
        param_.UserID = account ? account->UserID : Text {};
    }
    return param_;
}

void JTWalletVC::BeginFresh(int flag)
{
    auto& paging = param();
    // Example: flag 0 always asks for page 1; flag 1 with PageNum 3 asks for page 4, and a failure
    // steps it back to 3 so the next pull asks for page 4 again.
    paging.PageNum = flag == 0 ? 1 : paging.PageNum + 1;
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kWalletListHandler, paging.toParams(), ModelClass<JTWalletModel>(),
        [screen, flag](RecordList<JTWalletModel> records, int code) {
            // Any code other than 1 leaves the rows as they are.
            if (code == 1) {
                if (flag == 0) {
                    screen->setRows(records);
                    screen->tableView()->reloadData();
                } else {
                    screen->appendPage(records, 1);
                }
            } else if (flag != 0) {
                --screen->param().PageNum;
            }
            // EndFresh runs on every reply, good or bad.
            screen->EndFresh(flag);
        },
        [screen, flag](const HttpError&) {
            // A network failure is undone the same way as a failed code.
            if (flag != 0)
                --screen->param().PageNum;
            screen->EndFresh(flag);
        });
}

std::shared_ptr<Label> JTWalletVC::money()
{
    if (!money_) {
        // Built lazily and then kept: balanceCell moves this same label into each new balance
        // cell.
        money_ = std::make_shared<Label>(Rect { 0, 10, Screen::mainBounds().width(), 50 });
        money_->setBackgroundColor(Color::white());
        money_->setUserInteractionEnabled(true);
    }
    return money_;
}

std::shared_ptr<Button> JTWalletVC::apply()
{
    if (!apply_) {
        auto bounds = view()->bounds();
        // Placed from the view's bounds on the first call, which viewDidLoad makes after sizing
        // the table.
        apply_ = std::make_shared<Button>(Rect { 10, bounds.height() - 50, bounds.width() - 20, 40 });
        apply_->setBackgroundColor(kThemeColor);
        apply_->setCornerRadius(3);
        apply_->setClipsToBounds(true);
        apply_->setTitle("提现申请");
        apply_->setTitleColor(Color::white());
        apply_->titleLabel()->setFont(Font::system(15));
        apply_->addTarget(ControlEvent::TouchUpInside, *this, &JTWalletVC::goPay);
    }
    return apply_;
}

std::string JTWalletVC::balanceText(const Text& walletMoney)
{
    // Example: "12.5" gives "    余额  12.5元".
    return "    余额  " + walletMoney.str() + "元";
}

int JTWalletVC::numberOfRows(TableView&, int section)
{
    // Section 0 is always the single balance row.
    return section == 0 ? 1 : static_cast<int>(dataArray().size());
}

std::shared_ptr<TableViewCell> JTWalletVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    if (indexPath.section == 0)
        return balanceCell(tableView);
    auto cell = JTWalletCell::cellWithTableView(tableView);
    cell->setWallet(rowAt<JTWalletModel>(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

bool JTWalletVC::textsForRow(TableView&, IndexPath indexPath, const std::function<void(std::string_view)>& text)
{
    // The balance row hands out no texts; record rows hand out exactly what JTWalletCell shows.
    if (indexPath.section == 0)
        return false;
    JTWalletCell::textsOf(rowAt<JTWalletModel>(static_cast<std::size_t>(indexPath.row)).get(), text);
    return true;
}

// Made anew each time: the balance is read from the stored account now.
std::shared_ptr<TableViewCell> JTWalletVC::balanceCell(TableView&)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    cell->setBackgroundColor(Color::rgb(230, 230, 230));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);

    auto account = KLAccountTool::GetAccount();
    // Built the same way balanceText ends, so the amount can be found in the text to colour it.
    // Example: "30" gives "30元", found at the end of "    余额  30元".
    std::string amount = (account ? account->UserWalletMoney.str() : std::string()) + "元";
    std::string text = balanceText(account ? account->UserWalletMoney : Text {});
    AttributedString attributed(text, Font::system(14), Color::black());
    auto label = text.find("余额");
    attributed.setColor(Color::rgb(70, 70, 70), label, std::string("余额").size());
    attributed.setFont(Font::system(14), label, std::string("余额").size());
    auto amountAt = text.find(amount);
    attributed.setColor(kMoneyColor, amountAt, amount.size());
    attributed.setFont(Font::system(15), amountAt, amount.size());

    auto strip = money();
    strip->setAttributedText(attributed);
    // The label is reused across balance cells, so the previous 充值 button is removed before a new
    // one is added.
    strip->removeAllSubviews();
    double width = Screen::mainBounds().width();
    auto topUp = std::make_shared<Button>(Rect { width - 80, 10, 60, 30 });
    topUp->setTitle("充值");
    topUp->setTitleColor(kThemeColor);
    topUp->setTitleColor(Color { 0.702, 0.702, 0.702, 1 }, ControlState::Highlighted);
    topUp->titleLabel()->setFont(Font::system(14));
    topUp->setCornerRadius(3);
    topUp->setClipsToBounds(true);
    topUp->setBorderWidth(1);
    topUp->setBorderColor(kThemeColor);
    topUp->addTarget(ControlEvent::TouchUpInside, *this, &JTWalletVC::topUpBtnClick);
    strip->addSubview(topUp);
    // Each new balance cell takes over the same label.
    cell->contentView()->addSubview(strip);
    return cell;
}

void JTWalletVC::bindingBank()
{
    if (auto stack = navigationController())
        stack->pushViewController(std::make_shared<JTBankCardManageVC>(Image::named("login_09")), true);
}

void JTWalletVC::topUpBtnClick()
{
    if (auto stack = navigationController())
        stack->pushViewController(std::make_shared<JTGoTopUpVC>(Image::named("login_09")), true);
}

void JTWalletVC::goPay()
{
    if (auto stack = navigationController())
        stack->pushViewController(std::make_shared<JTWithDrawApplyVC>(Image::named("login_09")), true);
}
