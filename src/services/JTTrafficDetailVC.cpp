/*
 * Shows one traffic ticket as six titled rows in a grouped table. Each cell pairs a title from
 * dataSource_ with the value from valueForRow. heightForRow and the value label both take their
 * size from valueHeight, so a long place or description makes its row taller. With no ticket set,
 * every value shows empty.
 */
#include "services/JTTrafficDetailVC.h"

#include "base/PKExtension.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr double kTrafficDetailValueFontSize = 14;
const Color kDarkText { 0.2, 0.2, 0.2, 1 };

// The place and the description may be long: their rows grow with the text.
bool growsWithText(int row) { return row == 2 || row == 3; }

}

void JTTrafficDetailVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("违章情况");
    // These titles must stay in the same order as the cases in valueForRow. Moving a title without
    // moving its case puts the wrong value beside it.
    dataSource_ = { "违章编号", "违章时间", "违章地点", "违章内容", "罚款金额", "扣分" };
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
}

int JTTrafficDetailVC::numberOfRows(TableView&, int)
{
    return static_cast<int>(dataSource_.size());
}

std::string JTTrafficDetailVC::valueForRow(int row) const
{
    if (!model_)
        return {};
    switch (row) {
    case 0: return model_->TrafficTicketNo;
    case 1: return model_->TrafficTicketTime;
    case 2: return model_->TrafficTicketAddress;
    case 3: return model_->TrafficTicketDetail;
    case 4: return model_->TrafficTicketFee;
    case 5: return model_->TrafficTicketScore;
    default: return {};
    }
}

double JTTrafficDetailVC::valueWidth()
{
    // The 110 leaves room for the 20 margin, the 70-wide title and the 10 gap, plus 10 spare at
    // the right edge.
    return Screen::mainBounds().size.width - 110;
}

double JTTrafficDetailVC::valueHeight(int row) const
{
    if (!growsWithText(row))
        return 20;
    // A zero height in the bound leaves the height open, so the measured height grows with each
    // wrapped line of text.
    return PKExtension::sizeWithFont(valueForRow(row), Font::system(kTrafficDetailValueFontSize), { valueWidth(), 0 }).height;
}

std::shared_ptr<TableViewCell> JTTrafficDetailVC::cellForRow(TableView&, IndexPath indexPath)
{
    int row = indexPath.row;
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);

    auto title = std::make_shared<Label>(Rect { 20, 10, 70, 20 });
    title->setText(dataSource_.at(static_cast<std::size_t>(row)));
    title->setFont(Font::system(kTrafficDetailValueFontSize));
    title->setTextColor(kDarkText);

    // The value starts at the title's right edge plus 10, which is 20 + 70 + 10 = 100. That
    // matches the width valueWidth leaves.
    auto value = std::make_shared<Label>(Rect { title->maxX() + 10, 10, valueWidth(), valueHeight(row) });
    value->setText(valueForRow(row));
    value->setFont(Font::system(kTrafficDetailValueFontSize));
    value->setTextColor(kDarkText);
    value->setNumberOfLines(0);

    cell->contentView()->addSubview(title);
    cell->contentView()->addSubview(value);
    return cell;
}

double JTTrafficDetailVC::heightForRow(TableView&, IndexPath indexPath)
{
    if (growsWithText(indexPath.row))
        return valueHeight(indexPath.row) + 20;
    return 40;
}
