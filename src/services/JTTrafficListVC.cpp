/*
 * Lists the tickets of one order, one row each, showing the number, the recorded time and the
 * place. A tap pushes JTTrafficDetailVC with that row's ticket. setTrafficTicketList reloads the
 * table only when it already exists, so the list may be set before or after the view loads.
 */
#include "services/JTTrafficListVC.h"

#include "services/JTTrafficDetailVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

std::shared_ptr<Label> makeLabel(Rect frame, const std::string& text, double size, double white)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::system(size));
    label->setTextColor({ white, white, white, 1 });
    return label;
}

}

void JTTrafficListVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("违章情况列表");
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
}

void JTTrafficListVC::setTrafficTicketList(const RecordList<JTTrafficTicketModel>& list)
{
    // A copy of each ticket too: the order record's tickets may change later.
    TrafficTicketList_.clear();
    for (auto& ticket : list) {
        // Null entries are skipped, so each row maps to one non-null ticket copy.
        if (ticket)
            TrafficTicketList_.push_back(std::make_shared<JTTrafficTicketModel>(*ticket));
    }
    if (tableView_)
        tableView_->reloadData();
}

int JTTrafficListVC::numberOfRows(TableView&, int)
{
    return static_cast<int>(TrafficTicketList_.size());
}

std::shared_ptr<TableViewCell> JTTrafficListVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = std::make_shared<TableViewCell>();
    auto& ticket = *TrafficTicketList_.at(static_cast<std::size_t>(indexPath.row));
    double width = Screen::mainBounds().size.width;
    // The number takes the width to the left of the time column, which starts at width - 160 and
    // is 150 wide.
    auto number = makeLabel({ 20, 10, width - 180, 20 }, "违章  " + ticket.TrafficTicketNo.str(), 13, 0.2);
    auto recorded = makeLabel({ width - 160, 10, 150, 20 }, ticket.TrafficTicketAddtime.str(), 12, 0.502);
    recorded->setTextAlignment(TextAlignment::Right);
    // The place goes on the second line, directly under the number, inside the 60-high row.
    auto place = makeLabel({ 20, number->maxY(), width - 40, 20 }, ticket.TrafficTicketAddress.str(), 13, 0.2);
    cell->contentView()->addSubview(number);
    cell->contentView()->addSubview(recorded);
    cell->contentView()->addSubview(place);
    return cell;
}

void JTTrafficListVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto row = static_cast<std::size_t>(indexPath.row);
    // A row index past the end of the list opens nothing.
    if (row >= TrafficTicketList_.size())
        return;
    // The detail screen shares this list's copy of the ticket, not the order record's ticket.
    auto detail = std::make_shared<JTTrafficDetailVC>(Image::named("login_09"));
    detail->setModel(TrafficTicketList_[row]);
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}
