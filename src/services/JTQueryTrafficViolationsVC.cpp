/*
 * Shows the user's cars as one unpaged list. viewDidLoad registers JTQueryTableViewCell, installs
 * the "添加车辆" button through PKBottomButtonBar and removes the load-more footer. BeginFresh then
 * fetches GetCarList.ashx whenever the view appears or loadAgain runs. Each row shows the plate;
 * selecting it passes the shared car record to JTChangeCarAreaVC, and the button pushes
 * JTAddCarVC.
 */
#include "services/JTQueryTrafficViolationsVC.h"

#include "base/PKTheme.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChangeCarAreaVC.h"
#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kQueryTrafficViolationsTitleColor { 0.33, 0.34, 0.34, 1 };
constexpr Color kLineColor { 0.831, 0.831, 0.831, 1 };

}

// Cell.

JTQueryTableViewCell::JTQueryTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    auto content = contentView();

    titleLabel_ = std::make_shared<Label>(Rect { 20, 20, 150, 20 });
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextColor(kQueryTrafficViolationsTitleColor);
    content->addSubview(titleLabel_);

    // The line sits at the bottom of the 60-high row (y 59) and spans the full screen width.
    line_ = std::make_shared<View>(Rect { 0, JTQueryTrafficViolationsVC::kRowHeight - 1, Screen::mainBounds().width(), 1 });
    line_->setBackgroundColor(kLineColor);
    content->addSubview(line_);
}

void JTQueryTableViewCell::setTitle(const std::string& title)
{
    titleLabel_->setText(title);
}

// Screen.

void JTQueryTrafficViolationsVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    setTitle("违章处理");
    tableView()->registerCellClass<JTQueryTableViewCell>(JTQueryTableViewCell::kReuseIdentifier);
    setupButton();
    if (auto footer = refreshFooter())
        footer->remove();
}

void JTQueryTrafficViolationsVC::viewDidLayoutSubviews()
{
    PKTableViewVC::viewDidLayoutSubviews();
    // bottomBar_ places the table and the button on every layout pass; install must already have
    // run in viewDidLoad.
    bottomBar_.layout(*view(), *tableView());
}

void JTQueryTrafficViolationsVC::setupButton()
{
    // install puts the button below the table and returns it; the handle is kept so addCar can
    // check its sender.
    addCarBtn_ = bottomBar_.install(*view(), *tableView(), "添加车辆", kThemeColor);
    addCarBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTQueryTrafficViolationsVC::addCar);
}

void JTQueryTrafficViolationsVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    ShowFresh(0);
}

void JTQueryTrafficViolationsVC::loadAgain()
{
    PKTableViewVC::loadAgain();
    // After the base reload handling, the list is fetched again from the start.
    ShowFresh(0);
}

void JTQueryTrafficViolationsVC::BeginFresh(int flag)
{
    // A nonzero flag, meaning load-more, just ends the refresh without a request.
    if (flag != 0) {
        EndFresh(flag);
        return;
    }
    auto account = KLAccountTool::GetAccount();
    Params params;
    // With no stored UserID, the request goes out without that key at all.
    if (account && account->UserID.hasValue())
        params["UserID"] = account->UserID.str();
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kCarListHandler, params, ModelClass<JTMyCarListModel>(),
        [screen](RecordList<JTMyCarListModel> cars, int code) {
            // Another code keeps the rows shown before, without a message.
            if (code == 1) {
                screen->setRows(cars);
                screen->tableView()->reloadData();
            }
            // The load counts as a success even on a refused code; only a transport failure
            // reports failure.
            screen->setLoadSuccess(true);
            screen->EndFresh(0);
        },
        [screen](const HttpError& error) {
            screen->EndFresh(0);
            screen->setLoadFailure(error);
        });
}

void JTQueryTrafficViolationsVC::addCar(const std::shared_ptr<Button>& sender)
{
    // Calls from any other button, or with a null sender, are ignored.
    if (!sender || sender != addCarBtn_)
        return;
    auto addCar = std::make_shared<JTAddCarVC>(Image::named("login_09"));
    addCar->setTitle("添加车辆");
    addCar->setAddOrUpdateOrQuery("3");
    if (auto stack = navigationController())
        stack->pushViewController(addCar, true);
}

std::shared_ptr<TableViewCell> JTQueryTrafficViolationsVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<JTQueryTableViewCell>(tableView.dequeueReusableCell(JTQueryTableViewCell::kReuseIdentifier, indexPath));
    // If dequeuing does not give this cell type, one is built directly.
    if (!cell)
        cell = std::make_shared<JTQueryTableViewCell>();
    auto car = rowAt<JTMyCarListModel>(static_cast<std::size_t>(indexPath.row));
    // A row with no record shows an empty title.
    cell->setTitle(car ? car->CarNo.str() : std::string());
    return cell;
}

void JTQueryTrafficViolationsVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto car = rowAt<JTMyCarListModel>(static_cast<std::size_t>(indexPath.row));
    if (!car)
        return;
    // The car-area screen completes this very record.
    auto area = std::make_shared<JTChangeCarAreaVC>(Image::named("login_09"));
    area->setModel(car);
    if (auto stack = navigationController())
        stack->pushViewController(area, true);
}
