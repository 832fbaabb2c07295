/*
 * Lists the signed-in user's appeals page by page through PKListVC. BeginFresh calls
 * GetAppealList.ashx with a JTWalletParam made on first use: flag 0 replaces the rows, and any
 * other flag appends a page. Selecting a row pushes JTMyAppealDetailsVC with that row's shared
 * record. A cell's cancel button goes through JTMyAppealDetailsVC::cancel, which reloads the list
 * from page 1 once the server agrees.
 */
#include "services/JTMyAppealVC.h"

#include "services/JTMyAppealDetailsVC.h"

#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

void JTMyAppealVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    auto bounds = Screen::mainBounds();
    tableView()->setFrame({ 0, 10, bounds.width(), bounds.height() - 10 });
}

void JTMyAppealVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    ShowFresh(0);
}

JTWalletParam& JTMyAppealVC::Param()
{
    if (!param_) {
        // The UserID is read from the account only here; every later call reuses this same record.
        param_ = std::make_unique<JTWalletParam>();
        if (auto account = KLAccountTool::GetAccount())
            param_->UserID = account->UserID;
    }
    return *param_;
}

void JTMyAppealVC::BeginFresh(int flag)
{
    auto& param = Param();
    // Flag 0 resets to page 1; otherwise the page number moves forward before the request, e.g.
    // from 3 to 4.
    param.PageNum = flag == 0 ? 1 : param.PageNum + 1;
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kListHandler, param.toParams(), ModelClass<JTAppealListModel>(),
        [screen, flag](RecordList<JTAppealListModel> appeals, int code) {
            if (code == 1) {
                if (flag == 0) {
                    screen->setRows(appeals);
                    screen->tableView()->reloadData();
                } else {
                    screen->appendPage(appeals);
                }
            } else if (flag != 0) {
                // A refused load-more steps the page back, e.g. from 4 to 3, so the next pull asks
                // for the same page again. A failed first page stays at 1.
                --screen->Param().PageNum;
            }
            // EndFresh runs on every outcome, so the refresh control always stops.
            screen->EndFresh(flag);
        },
        [screen, flag](const HttpError&) {
            if (flag != 0)
                --screen->Param().PageNum;
            screen->EndFresh(flag);
        });
}

std::shared_ptr<TableViewCell> JTMyAppealVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    // cellWithTableView takes a shared_ptr, recovered here through shared_from_this; the table
    // must therefore be owned by a shared_ptr.
    auto table = std::static_pointer_cast<TableView>(tableView.shared_from_this());
    auto cell = JTAppealCell::cellWithTableView(table);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->setModel(rowAt<JTAppealListModel>(static_cast<std::size_t>(indexPath.row)));
    // With the screen as delegate, the cell's button reaches appealBtnDidClick.
    cell->setDelegate(sharedSelf(this));
    return cell;
}

void JTMyAppealVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto appeal = rowAt<JTAppealListModel>(static_cast<std::size_t>(indexPath.row));
    // A row with no record opens nothing.
    if (!appeal)
        return;
    auto details = std::make_shared<JTMyAppealDetailsVC>(Image::named("login_09"));
    details->setTitle("申诉详情");
    details->setModel(appeal);
    if (auto stack = navigationController())
        stack->pushViewController(details, true);
}

void JTMyAppealVC::appealBtnDidClick(JTAppealCell&, IndexPath indexPath)
{
    if (auto appeal = rowAt<JTAppealListModel>(static_cast<std::size_t>(indexPath.row)))
        cancelAppeal(appeal);
}

void JTMyAppealVC::cancelAppeal(const std::shared_ptr<JTAppealListModel>& appeal)
{
    auto screen = sharedSelf(this);
    // On success, the list starts over from page 1, so the cancelled appeal's new state shows.
    JTMyAppealDetailsVC::cancel(appeal, [screen] { screen->ShowFresh(0); });
}
