/*
 * Drives the notice list through the base table screen's refresh cycle: BeginFresh picks the first
 * or the next page, each request keeps the screen alive until its reply, and each reply closes the
 * matching refresh with EndFresh. param_.PageNum is the state both loads share: between requests
 * it holds the page number the next pull-up steps on from.
 */
#include "app/JTAdvertiseVC.h"

#include "app/KMAdvertiseCell.h"
#include "app/KMAdvertiseDetailVC.h"
#include "base/PKRequestTool.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

namespace {

const char* const kNoticeListHandler = "GetNoticeList.ashx";

}

void JTAdvertiseVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    setTitle("公告");
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // Opens the screen with the flag-0 refresh, the one that loads page 1.
    ShowFresh(0);
}

void JTAdvertiseVC::BeginFresh(int flag)
{
    // Flag 0 reloads from page 1; any other flag appends the next page.
    if (flag == 0)
        loadFirstPage();
    else
        loadNextPage();
}

void JTAdvertiseVC::loadFirstPage()
{
    // Reset before every first-page request, so a pull-down after several pages starts over at 1
    // and later pull-ups continue from 2.
    param_.PageNum = 1;
    // The reply blocks hold this shared reference, keeping the screen alive until the request
    // ends.
    auto self = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kNoticeListHandler, param_.toParams(), ModelClass<JTAdvertiseModel>(),
        [self](RecordList<JTAdvertiseModel> notices, int code) {
            if (code == 1) {
                // Code 1 replaces all rows with page 1's notices.
                self->setRows(notices);
                self->tableView()->reloadData();
                self->setLoadSuccess(true);
                self->setContentSuccess(true);
            } else {
                // The rows stay as they were, under the overlay.
                self->setContentSuccess(false);
                self->setLoadSuccess(true);
            }
            self->EndFresh(0);
        },
        [self](const HttpError& error) {
            self->EndFresh(0);
            self->setLoadFailure(error);
            self->setContentSuccess(true);
        });
}

void JTAdvertiseVC::loadNextPage()
{
    // Raised before the request: with PageNum 3 the pull-up asks for page 4; another code or a
    // transport error steps it back to 3, so the next pull asks for page 4 again.
    param_.PageNum += 1;
    auto self = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kNoticeListHandler, param_.toParams(), ModelClass<JTAdvertiseModel>(),
        [self](RecordList<JTAdvertiseModel> notices, int code) {
            if (code == 1) {
                // Appended after the rows already shown.
                self->appendPage(notices);
            } else {
                self->param_.PageNum -= 1;
            }
            self->EndFresh(1);
        },
        [self](const HttpError&) {
            self->param_.PageNum -= 1;
            self->EndFresh(1);
        });
}

void JTAdvertiseVC::loadAgain()
{
    PKTableViewVC::loadAgain();
    // After the base class's reload, starts over with a first-page refresh.
    ShowFresh(0);
}

std::shared_ptr<TableViewCell> JTAdvertiseVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    auto cell = KMAdvertiseCell::cellWithTableView(tableView);
    // Rows map straight onto the stored notices: row 0 is the first notice.
    cell->setAdvertise(rowAt<JTAdvertiseModel>(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

bool JTAdvertiseVC::textsForRow(TableView&, IndexPath indexPath, const std::function<void(std::string_view)>& text)
{
    KMAdvertiseCell::textsOf(rowAt<JTAdvertiseModel>(static_cast<std::size_t>(indexPath.row)).get(), text);
    return true;
}

void JTAdvertiseVC::didSelectRow(TableView&, IndexPath indexPath)
{
    auto notice = rowAt<JTAdvertiseModel>(static_cast<std::size_t>(indexPath.row));
    // Nothing opens when no notice stands at the row.
    if (!notice)
        return;
    auto detail = std::make_shared<KMAdvertiseDetailVC>(Image::named("login_09"));
    // The detail screen gets the notice record itself and is pushed without animation.
    detail->setAdvertise(notice);
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, false);
}
