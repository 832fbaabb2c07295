/*
 * Lists the user's cars, each row showing the plate and the engine number. The list reloads on
 * every appearance through ShowFresh and BeginFresh. A refresh asked for during another is held in
 * refreshAgain_ and started when that one ends. A tap hands the car to a delegate, or else opens
 * its information. A swipe deletes it on the server, then reloads the list.
 */
#include "vehicles/JTMyCarVC.h"

#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTCarInfoVC.h"
#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKBackItem.h"
#include "base/PKRequestTool.h"
#include "platform/runtime/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kMyCarBackgroundColor { 0.92, 0.92, 0.92, 1 };
constexpr Color kEngineNoColor { 0.5, 0.5, 0.5, 1 };
constexpr Color kMyCarLineColor { 0.831, 0.831, 0.831, 1 };

}

// Cell.

JTMyCarTableViewCell::JTMyCarTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    auto content = contentView();

    carNo_ = std::make_shared<Label>(Rect { 20, 10, 100, 20 });
    carNo_->setFont(Font::system(15));
    carNo_->setTextColor(Color::black());
    content->addSubview(carNo_);

    // Placed 10 points below the plate label, at y 40.
    carEngineNo_ = std::make_shared<Label>(Rect { 20, carNo_->maxY() + 10, 150, 10 });
    carEngineNo_->setFont(Font::system(12));
    carEngineNo_->setTextColor(kEngineNoColor);
    content->addSubview(carEngineNo_);

    // A one-point separator at y 59, as wide as the screen.
    line_ = std::make_shared<View>(Rect { 0, 59, Screen::mainBounds().width(), 1 });
    line_->setBackgroundColor(kMyCarLineColor);
    content->addSubview(line_);
}

void JTMyCarTableViewCell::setModel(std::shared_ptr<JTMyCarListModel> model)
{
    model_ = std::move(model);
    carNo_->setText(model_ ? model_->CarNo.str() : std::string());
    // An empty engine number reads "发动机号 无".
    carEngineNo_->setText(engineNoText(model_ ? model_->CarEngineNo : Text {}));
}

void JTMyCarTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Clears the old car's texts so a reused cell never shows them.
    setModel(nullptr);
}

std::string JTMyCarTableViewCell::engineNoText(const Text& engineNo)
{
    return "发动机号 " + (engineNo.empty() ? std::string("无") : engineNo.str());
}

// Gives the same two texts the cell shows, without needing a cell.
void JTMyCarTableViewCell::textsOf(const JTMyCarListModel* model, const std::function<void(std::string_view)>& text)
{
    text(model ? model->CarNo.str() : std::string());
    text(engineNoText(model ? model->CarEngineNo : Text {}));
}

// Screen.

void JTMyCarVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    view()->setBackgroundColor(kMyCarBackgroundColor);
    // Without the footer there is no paging. One request loads every car.
    if (auto footer = refreshFooter())
        footer->remove();
    auto account = KLAccountTool::GetAccount();
    // The user is read once, here. Later requests all use this ID.
    userID_ = account ? account->UserID : Text {};
    dataArray().clear();
    tableView()->registerCellClass<JTMyCarTableViewCell>(JTMyCarTableViewCell::kReuseIdentifier);
    setupNavigationBar();
}

// The add button keeps the picture's own colours: a bar item here draws
// its image as it is, untinted.
void JTMyCarVC::setupNavigationBar()
{
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(Image::named("address_02"), BarButtonItemStyle::Done, weakAction(*this, &JTMyCarVC::addCar)));
}

void JTMyCarVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    // Reloads on each appearance, so a car added on the pushed screen shows on return.
    refreshCars();
}

void JTMyCarVC::refreshCars()
{
    // While a refresh runs, a second request is not started. The flag makes carsDidLoad run one
    // afterwards.
    if (auto header = refreshHeader(); header && header->isRefreshing()) {
        refreshAgain_ = true;
        return;
    }
    ShowFresh(0);
}

void JTMyCarVC::BeginFresh(int flag)
{
    // Any flag other than 0 ends the refresh without a request.
    if (flag != 0) {
        EndFresh(flag);
        return;
    }
    loadCars();
}

void JTMyCarVC::loadCars()
{
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kCarListHandler, Params { { "UserID", userID_.str() } }, ModelClass<JTMyCarListModel>(),
        [screen](RecordList<JTMyCarListModel> cars, int code) {
            // Another code keeps the rows shown before.
            if (code == 1) {
                // Only code 1 replaces the rows, and an empty list then clears them.
                screen->setRows(cars);
                screen->tableView()->reloadData();
            }
            screen->setLoadSuccess(true);
            screen->EndFresh(0);
            // Runs after EndFresh, so the header has stopped refreshing when the held refresh
            // starts.
            screen->carsDidLoad();
        },
        [screen](const HttpError& error) {
            screen->EndFresh(0);
            screen->setLoadFailure(error);
            screen->carsDidLoad();
        });
}

void JTMyCarVC::carsDidLoad()
{
    if (!refreshAgain_)
        return;
    // Cleared before starting, so several requests made during one refresh lead to one rerun.
    refreshAgain_ = false;
    ShowFresh(0);
}

void JTMyCarVC::loadAgain()
{
    PKTableViewVC::loadAgain();
    refreshCars();
}

void JTMyCarVC::addCar()
{
    auto addCar = std::make_shared<JTAddCarVC>(Image::named("login_09"));
    addCar->setTitle("添加车辆");
    addCar->setAddOrUpdateOrQuery("1");
    if (auto stack = navigationController())
        stack->pushViewController(addCar, true);
}

void JTMyCarVC::backItem()
{
    PKBackItem::installOn(*this);
}

// Table.

std::shared_ptr<TableViewCell> JTMyCarVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<JTMyCarTableViewCell>(tableView.dequeueReusableCell(JTMyCarTableViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<JTMyCarTableViewCell>();
    cell->setModel(rowAt<JTMyCarListModel>(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

bool JTMyCarVC::textsForRow(TableView&, IndexPath indexPath, const std::function<void(std::string_view)>& text)
{
    JTMyCarTableViewCell::textsOf(rowAt<JTMyCarListModel>(static_cast<std::size_t>(indexPath.row)).get(), text);
    // Reports every row as having texts.
    return true;
}

void JTMyCarVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto car = rowAt<JTMyCarListModel>(static_cast<std::size_t>(indexPath.row));
    if (!car)
        return;
    // A delegate that takes cars gets the tapped car, and the list closes.
    if (auto delegate = delegate_.lock(); delegate && delegate->answersJTMyCarVCDidSelectCar()) {
        delegate->JTMyCarVCDidSelectCar(car);
        if (auto stack = navigationController())
            stack->popViewController(true);
        return;
    }
    showCarInfo(car);
}

void JTMyCarVC::showCarInfo(const std::shared_ptr<JTMyCarListModel>& car)
{
    // The back item goes on first: the car information shows it at once.
    backItem();
    auto info = std::make_shared<JTCarInfoVC>();
    info->setTitle("车辆信息");
    info->setModel(car);
    if (auto stack = navigationController())
        stack->pushViewController(info, true);
}

TableViewCellEditingStyle JTMyCarVC::editingStyleForRow(TableView&, IndexPath)
{
    return TableViewCellEditingStyle::Delete;
}

void JTMyCarVC::commitEditingStyle(TableView&, TableViewCellEditingStyle style, IndexPath indexPath)
{
    if (style != TableViewCellEditingStyle::Delete)
        return;
    auto car = rowAt<JTMyCarListModel>(static_cast<std::size_t>(indexPath.row));
    // A swipe is dropped while deleting_ reports an earlier delete as still out.
    if (!car || deleting_.isOut())
        return;
    deleteCar(car);
}

// The row stays until the list is fetched again: only the server's list
// says whether the car is gone.
void JTMyCarVC::deleteCar(const std::shared_ptr<JTMyCarListModel>& car)
{
    Log::write(car->CarID.str());
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kDeleteHandler, Params { { "UserID", userID_.str() }, { "CarID", car->CarID.str() } },
        deleting_.ending([screen](const Json& result, int code) {
            if (code == 1) {
                HUD::showSuccess(kDeletedText);
            } else {
                HUD::showError(PKReplyText::refusalText(result, kDeleteFailedText));
            }
            // A success or a refusal reloads the list. A network failure does not, so the row
            // stays.
            screen->refreshCars();
        }),
        deleting_.ending([](const HttpError&) { HUD::showError(kDeleteFailedText); }));
}
