/*
 * Builds a grouped, non-scrolling table of three titles and a skip button anchored near the
 * bottom. The flag then decides whether the skip button and the back button show. Selecting a row
 * pushes the matching record screen onto this screen's navigation stack, and the skip button hands
 * off to the app root. The flag can be set before or after the view loads; both paths end in the
 * same applyFlag step.
 */
#include "account/JTDataAdminVC.h"

#include "account/JTMyIDCardVC.h"
#include "account/KMMeAddressVC.h"
#include "base/PKAppRoot.h"
#include "base/PKBackItem.h"
#include "base/PKTheme.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr Color kSkipBackground = kThemeColor;
constexpr double kTableTop = 10;
constexpr double kSkipMargin = 10;
constexpr double kSkipHeight = 40;
// From the skip button's top to the view's bottom.
constexpr double kSkipBottomInset = 50;

}

void JTDataAdminVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setupTable();
    arrTitle_ = { "驾驶证", "身份证", "收货地址管理" };
    setupSkipButton();
    // applyFlag needs the skip button, so it runs after setupSkipButton; reloadData comes after
    // the titles are set, so the rows show them.
    applyFlag();
    tableView_->reloadData();
}

void JTDataAdminVC::setupTable()
{
    auto bounds = view()->bounds();
    tableView_ = std::make_shared<TableView>(Rect { 0, kTableTop, bounds.size.width, bounds.size.height - kTableTop },
        TableViewStyle::Grouped);
    auto self = sharedSelf(this);
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    tableView_->setScrollEnabled(false);
    view()->addSubview(tableView_);
}

void JTDataAdminVC::setupSkipButton()
{
    auto bounds = view()->bounds();
    // The top sits 50 above the bottom and the button is 40 high, which leaves 10 below it. In a
    // 600-high view, for example, the button spans 550 to 590.
    skipButton_ = std::make_shared<Button>(Rect { kSkipMargin, bounds.size.height - kSkipBottomInset,
        bounds.size.width - 2 * kSkipMargin, kSkipHeight });
    skipButton_->setTitle("跳过完善资料", ControlState::Normal);
    skipButton_->titleLabel()->setFont(Font::system(15));
    skipButton_->setTitleColor(Color::white(), ControlState::Normal);
    skipButton_->setBackgroundColor(kSkipBackground);
    skipButton_->setCornerRadius(3);
    skipButton_->setClipsToBounds(true);
    skipButton_->addTarget(ControlEvent::TouchUpInside, *this, &JTDataAdminVC::jumpData);
    view()->addSubview(skipButton_);
}

void JTDataAdminVC::setFlag(int flag)
{
    // Setting the same flag again does nothing.
    if (flag_ == flag)
        return;
    flag_ = flag;
    // Before the view loads there is no skip button yet; viewDidLoad applies the stored flag at
    // that point.
    if (isViewLoaded())
        applyFlag();
}

void JTDataAdminVC::applyFlag()
{
    // Any nonzero flag counts as after registration, not just 1.
    bool afterRegistration = flag_ != 0;
    skipButton_->setHidden(!afterRegistration);
    navigationItem().setHidesBackButton(afterRegistration);
}

void JTDataAdminVC::jumpData()
{
    PKAppRoot::loginOutOfApp();
}

void JTDataAdminVC::backItem()
{
    PKBackItem::installOn(*this);
}

int JTDataAdminVC::numberOfRows(TableView&, int)
{
    return static_cast<int>(arrTitle_.size());
}

std::shared_ptr<TableViewCell> JTDataAdminVC::cellForRow(TableView&, IndexPath indexPath)
{
    // Three fixed rows: each is made anew rather than reused.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Font::system(14));
    // A row beyond the titles keeps an empty label.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < arrTitle_.size())
        cell->textLabel()->setText(arrTitle_[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void JTDataAdminVC::didSelectRow(TableView& table, IndexPath indexPath)
{
    table.deselectRow(indexPath, true);
    switch (indexPath.row) {
    case 0:
        openDriveLicence();
        break;
    case 1:
        openIDCard();
        break;
    case 2:
        openAddresses();
        break;
    // Rows beyond the three do nothing.
    default:
        break;
    }
}

void JTDataAdminVC::openDriveLicence()
{
    auto stack = navigationController();
    if (!stack)
        return;
    auto licence = std::make_shared<JTDriveLicenceVC>(Image::named("login_09"));
    stack->pushViewController(licence, true);
    // The licence screen gets its title from here, after the push.
    licence->setTitle("驾驶证");
}

void JTDataAdminVC::openIDCard()
{
    if (auto stack = navigationController())
        stack->pushViewController(std::make_shared<JTMyIDCardVC>(Image::named("login_09")), true);
}

void JTDataAdminVC::openAddresses()
{
    auto stack = navigationController();
    if (!stack)
        return;
    auto addresses = std::make_shared<KMMeAddressVC>(TableViewStyle::Grouped);
    // Installs the back item on this screen before pushing, because the address screen is made
    // without a back image of its own.
    backItem();
    stack->pushViewController(addresses, true);
}
