#include "account/KMUserCenterVC.h"

#include "vehicles/JTMyCarVC.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr Color kRowTextColor = Color::rgb(61, 61, 61);

}

std::shared_ptr<KMUserCenterVC> KMUserCenterVC::self()
{
    return std::static_pointer_cast<KMUserCenterVC>(shared_from_this());
}

void KMUserCenterVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("个人中心");
    tableview_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    tableview_->setShowsVerticalScrollIndicator(false);
    tableview_->setDataSource(self());
    tableview_->setDelegate(self());
    view()->addSubview(tableview_);
    tableview_->reloadData();
}

const std::vector<std::vector<std::shared_ptr<JTItemModel>>>& KMUserCenterVC::items()
{
    if (items_.empty())
        items_ = { { JTItemModel::itemModelWithImage("user_06", "我的车辆", {}, screenClass<JTMyCarVC>()) } };
    return items_;
}

std::shared_ptr<JTItemModel> KMUserCenterVC::itemAt(IndexPath indexPath)
{
    const auto& groups = items();
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= groups.size())
        return nullptr;
    const auto& rows = groups[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size())
        return nullptr;
    return rows[static_cast<std::size_t>(indexPath.row)];
}

int KMUserCenterVC::numberOfSections(TableView&)
{
    return static_cast<int>(items().size());
}

int KMUserCenterVC::numberOfRows(TableView&, int section)
{
    const auto& groups = items();
    if (section < 0 || static_cast<std::size_t>(section) >= groups.size())
        return 0;
    return static_cast<int>(groups[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<TableViewCell> KMUserCenterVC::cellForRow(TableView& table, IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->textLabel()->setFont(Font::system(14));
        cell->textLabel()->setTextColor(kRowTextColor);
        cell->setSeparatorInset({ 0, -15, 0, 0 });
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    if (auto item = itemAt(indexPath)) {
        cell->imageView()->setImage(Image::named(item->image));
        cell->textLabel()->setText(item->title.str());
    }
    return cell;
}

void KMUserCenterVC::didSelectRow(TableView&, IndexPath indexPath)
{
    auto item = itemAt(indexPath);
    if (!item || !item->targetVC)
        return;
    auto next = item->targetVC(Image::named("login_09"));
    next->setTitle(item->title.str());
    if (auto stack = navigationController())
        stack->pushViewController(next, false);
}
