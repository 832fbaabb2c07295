/*
 * Builds the home screen: a table whose row 0 is a header cell holding the banner carousel, the
 * notice strip and a horizontal strip of two tiles, followed by one JTHomeCell per service entry.
 * The carousel, the strips and both entry lists are made on first access and kept, so the same
 * views move into each header cell the table asks for. viewDidLoad starts the banner and notice
 * requests once; each appearance asks for prices, refreshes the account when one is stored, and
 * redraws the service row with the current phone. Entries that need an account send a signed-out
 * user to login instead.
 */
#include "app/JTHomeVC.h"

#include "vehicles/JTAddCarVC.h"
#include "app/JTAdvertiseModel.h"
#include "app/JTAdvertiseVC.h"
#include "services/JTApplyVC.h"
#include "services/JTBuyTemporaryLicenseVC.h"
#include "app/JTCycleDetailVC.h"
#include "app/JTHomeCell.h"
#include "app/JTItemCell.h"
#include "base/JTMyCarListModel.h"
#include "base/JTPricesTool.h"
#include "services/JTQueryTrafficViolationsVC.h"
#include "app/JTSearchMapVC.h"
#include "services/JTTestCarVC.h"
#include "base/KLAccountTool.h"
#include "account/KMUserCenterVC.h"
#include "account/LoginVC.h"
#include "base/PKBackItem.h"
#include "base/PKRequestTool.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kHomeLineColor = Color::rgb(242, 242, 242);
constexpr double kNoticeStripHeight = 40;
constexpr double kTileStripHeight = 100;
// Two tiles of this size share the strip's width; itemView spaces them evenly.
constexpr Size kTileSize { 133, 68 };
// Customer service is the fourth entry of cells() and row 0 is the header, so it sits at table row
// 4.
constexpr int kServiceRow = 4;

std::shared_ptr<Image> loginBackImage() { return Image::named("login_09"); }

// Each entry makes its screen when tapped, so every tap gets a fresh one.
template<typename Screen>
std::shared_ptr<ViewController> makeScreen()
{
    // Every screen opened from an entry gets the "login_09" image as its constructor argument.
    return std::make_shared<Screen>(loginBackImage());
}

}

void JTHomeVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setupNavigationBar();
    setupTable();
    // Banners and the top notice are asked for once per view load, not on each appearance.
    loadCyclePic();
    loadAdvertise();
}

void JTHomeVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    PricesList();
    // Prices on every appearance; the account refresh only when an account is stored.
    if (KLAccountTool::GetAccount())
        UserInfo();
    // Redraws the service row so it shows whatever ServicePhone holds at this moment.
    reloadServicePhone();
}

void JTHomeVC::setupNavigationBar()
{
    auto titleView = std::make_shared<ImageView>(Rect { 0, 0, 85, 27 });
    titleView->setImage(Image::named("home_title"));
    navigationItem().setTitleView(titleView);

    auto button = std::make_shared<Button>(Rect { 0, 0, 40, 40 });
    button->setImage(Image::named("home_03"), ControlState::Normal);
    button->setImage(Image::named("home_01"), ControlState::Highlighted);
    button->addTarget(ControlEvent::TouchUpInside, *this, &JTHomeVC::rightItem);
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(button));
}

void JTHomeVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    // The screen is both source and delegate; numberOfRows, cellForRow and the other table methods
    // below answer for it.
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

// Entries.

const std::vector<std::shared_ptr<JTItemModel>>& JTHomeVC::items()
{
    // An empty vector means the list is not built yet; it is built once.
    if (!items_.empty())
        return items_;
    // Two tiles: the first runs the car-list check for violations, the second opens the apply
    // screen behind the login check.
    items_ = {
        JTItemModel::itemModelWithImage("home_08", {}, {}, weakAction(*this, &JTHomeVC::queryTrafficViolations)),
        JTItemModel::itemModelWithImage("home_09", {}, {}, weakAction(*this, &JTHomeVC::openService, &makeScreen<JTApplyVC>)),
    };
    return items_;
}

const std::vector<std::shared_ptr<JTItemModel>>& JTHomeVC::cells()
{
    if (!cells_.empty())
        return cells_;
    // Order matters: rows 1 to 4 show these in turn, and the fourth, customer service, must stay
    // at kServiceRow.
    cells_ = {
        JTItemModel::itemModelWithImage("home_10", "临牌购买", "购买临时牌照",
            weakAction(*this, &JTHomeVC::openService, &makeScreen<JTBuyTemporaryLicenseVC>)),
        JTItemModel::itemModelWithImage("home_11", "代验车", "代验验车", weakAction(*this, &JTHomeVC::openService, &makeScreen<JTTestCarVC>)),
        JTItemModel::itemModelWithImage("home_12", "路况查询", "查询当前位置周围的路况",
            weakAction(*this, &JTHomeVC::openScreen, &makeScreen<JTSearchMapVC>)),
        JTItemModel::itemModelWithImage("home_13", "联系客服", "遇到了问题找客服", weakAction(*this, &JTHomeVC::callService)),
    };
    return cells_;
}

void JTHomeVC::openService(ScreenMaker make)
{
    // Signed out: login is pushed animated and the maker is never called.
    if (!KLAccountTool::GetAccount()) {
        pushLogin(true);
        return;
    }
    openScreen(make);
}

void JTHomeVC::openScreen(ScreenMaker make)
{
    // Outside a navigation stack nothing opens.
    if (auto stack = navigationController())
        stack->pushViewController(make(), true);
}

void JTHomeVC::pushLogin(bool animated)
{
    auto login = std::make_shared<LoginVC>(loginBackImage());
    login->setTitle("登录");
    if (auto stack = navigationController())
        stack->pushViewController(login, animated);
}

void JTHomeVC::rightItem()
{
    if (!KLAccountTool::GetAccount()) {
        // Unlike the entries, the user-center button pushes login without animation.
        pushLogin(false);
        return;
    }
    if (auto stack = navigationController())
        stack->pushViewController(std::make_shared<KMUserCenterVC>(loginBackImage()), false);
}

void JTHomeVC::advertiseClick()
{
    if (auto stack = navigationController())
        stack->pushViewController(std::make_shared<JTAdvertiseVC>(loginBackImage()), false);
}

void JTHomeVC::bannerView(PKBannerView&, int index)
{
    // The placeholder pages shown before the first banner reply have no
    // record behind them, and a banner page needs one.
    if (index < 0 || static_cast<std::size_t>(index) >= cycleArray_.size())
        return;
    // Index i is the i-th banner of the last code-1 reply; its address and name become the page's
    // address and title.
    const auto& banner = cycleArray_[static_cast<std::size_t>(index)];
    auto detail = std::make_shared<JTCycleDetailVC>(loginBackImage());
    detail->setUrl(banner->BannerURL.str());
    detail->setTitle(banner->BannerName.str());
    if (auto stack = navigationController())
        stack->pushViewController(detail, false);
}

void JTHomeVC::backItem()
{
    PKBackItem::installOn(*this);
}

// Violation handling: the car list decides between the violation entry and
// adding a first car. Only a reply that lists the user's cars (code 1) can
// say the user has none; any other answer is a failure.
void JTHomeVC::queryTrafficViolations()
{
    auto account = KLAccountTool::GetAccount();
    if (!account) {
        pushLogin(true);
        return;
    }
    HUD::showProgress(kCarListProgressText, HUDMaskType::Black);
    auto home = sharedSelf(this);
    // Every failure shows its error only after kCarListDelay on the main loop.
    auto failed = [] {
        RunLoop::main().after(kCarListDelay, [] { HUD::showError(kCarListFailureText); });
    };
    PKRequestTool::requestWithURL(
        "GetCarList.ashx", Params { { "UserID", account->UserID.str() } }, ModelClass<JTMyCarListModel>(),
        [home, failed](RecordList<JTMyCarListModel> cars, int code) {
            // Any code other than 1 is a failure, whatever the list holds.
            if (code != 1) {
                failed();
                return;
            }
            std::shared_ptr<ViewController> next;
            // A non-empty list leads to the violation screen; an empty one to the add-car screen
            // titled "添加车辆" with mode "3".
            if (!cars.empty()) {
                next = std::make_shared<JTQueryTrafficViolationsVC>(loginBackImage());
            } else {
                auto addCar = std::make_shared<JTAddCarVC>(loginBackImage());
                addCar->setTitle("添加车辆");
                addCar->setAddOrUpdateOrQuery("3");
                next = addCar;
            }
            // The push and the progress dismissal wait kCarListDelay as well and run together.
            RunLoop::main().after(kCarListDelay, [home, next] {
                if (auto stack = home->navigationController())
                    stack->pushViewController(next, true);
                HUD::dismiss();
            });
        },
        [failed](const HttpError&) { failed(); });
}

void JTHomeVC::callService()
{
    // Before the service phone has arrived there is no number to call.
    auto phone = JTPricesTool::sharedInstance()->ServicePhone;
    // An empty phone means no number has arrived yet, so the tap does nothing.
    if (phone.empty())
        return;
    // Made on the first call and reused by later ones; it is not added to any view.
    if (!phoneView_)
        phoneView_ = std::make_shared<WebView>();
    phoneView_->loadRequest("tel:" + phone.str());
}

// Requests.

void JTHomeVC::loadCyclePic()
{
    auto home = sharedSelf(this);
    PKRequestTool::requestWithURL("GetBanners.ashx", Params {}, ModelClass<JTCyclePicModel>(),
        [home](RecordList<JTCyclePicModel> banners, int code) {
            // Another code leaves the placeholder pictures and cycleArray_ as they were.
            if (code != 1)
                return;
            std::vector<std::string> pictures;
            for (const auto& banner : banners)
                pictures.push_back(banner->BannerPic.str());
            // The records keep picture order, so the carousel index bannerView receives picks the
            // matching record.
            home->cycleArray_ = std::move(banners);
            home->cycleView()->setImagesGroup(std::move(pictures));
        },
        // Without banners the strip stays empty; the home screen has no message for it.
        nullptr);
}

void JTHomeVC::loadAdvertise()
{
    auto home = sharedSelf(this);
    // Only page 1 with TopOne set; the strip shows the first returned notice's title.
    PKRequestTool::requestWithURL("GetNoticeList.ashx", Params { { "PageNum", "1" }, { "TopOne", "1" } }, ModelClass<JTAdvertiseModel>(),
        [home](RecordList<JTAdvertiseModel> notices, int code) {
            if (code != 1)
                return;
            // An empty list blanks the strip.
            home->advertiseLab()->setText(notices.empty() ? std::string {} : notices.front()->NoticeTitle.str());
        },
        // Without a notice the strip stays blank; the home screen has no message for it.
        nullptr);
}

void JTHomeVC::PricesList()
{
    JTPricesTool::requestPrices();
}

void JTHomeVC::UserInfo()
{
    KLAccountTool::refreshAccount();
}

void JTHomeVC::reloadServicePhone()
{
    // The check skips the reload while the table has no row 4, as before its first load.
    if (tableView_ && tableView_->isValid(IndexPath::forRow(kServiceRow, 0)))
        tableView_->reloadRows({ IndexPath::forRow(kServiceRow, 0) }, TableViewRowAnimation::None);
}

// Row 0: carousel, notice strip and tiles.

const std::shared_ptr<PKBannerView>& JTHomeVC::cycleView()
{
    if (cycleView_)
        return cycleView_;
    double width = Screen::width();
    // Height keeps a 64:29 ratio: 145 on a 320-point screen.
    cycleView_ = std::make_shared<PKBannerView>(Rect { 0, 0, width, width * 29 / 64 });
    // Placeholder pictures until loadCyclePic replaces them.
    cycleView_->setImagesGroup({ "home_06", "home_06", "home_06" });
    cycleView_->setAutoScrollTimeInterval(1.5);
    cycleView_->setDelegate(sharedSelf(this));
    return cycleView_;
}

const std::shared_ptr<View>& JTHomeVC::PropertyView()
{
    if (PropertyView_)
        return PropertyView_;
    double width = Screen::width();
    // Stacked under the carousel; calling cycleView() here builds it first if needed.
    PropertyView_ = std::make_shared<View>(Rect { 0, cycleView()->maxY(), width, kNoticeStripHeight });
    PropertyView_->setBackgroundColor(Color::white());

    auto icon = std::make_shared<ImageView>(Rect { 10, 8, 24, 24 });
    icon->setImage(Image::named("home_07"));
    icon->setContentMode(ContentMode::AspectFit);
    PropertyView_->addSubview(icon);

    // The icon ends at 34, so the label starts at x 47 and runs to the screen's right edge.
    double labelX = icon->maxX() + 13;
    advertiseLab_ = std::make_shared<Label>(Rect { labelX, 0, width - labelX, kNoticeStripHeight });
    advertiseLab_->setFont(Font::system(12));
    advertiseLab_->setTextColor(Color::rgb(88, 88, 88));
    advertiseLab_->setAdjustsFontSizeToFitWidth(true);
    PropertyView_->addSubview(advertiseLab_);

    auto line = std::make_shared<View>(Rect { 0, kNoticeStripHeight - 1, width, 1 });
    line->setBackgroundColor(kHomeLineColor);
    PropertyView_->addSubview(line);

    // A tap anywhere on the strip opens the full notice list.
    PropertyView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(weakAction(*this, &JTHomeVC::advertiseClick)));
    return PropertyView_;
}

const std::shared_ptr<CollectionView>& JTHomeVC::itemView()
{
    if (itemView_)
        return itemView_;
    double width = Screen::width();
    // With width 320: (320 - 266) / 3 = 18, so 18 + 133 + 18 + 133 + 18 = 320 and both tiles sit
    // with even margins.
    double spacing = (width - 2 * kTileSize.width) / 3;
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    layout->setItemSize(kTileSize);
    layout->setMinimumLineSpacing(spacing);
    layout->setMinimumInteritemSpacing(spacing);
    // 16 above and below: 16 + 68 + 16 = 100 fills the strip exactly.
    layout->setSectionInset({ 16, spacing, 16, spacing });
    // Stacked under the notice strip, which in turn builds the carousel.
    itemView_ = std::make_shared<CollectionView>(Rect { 0, PropertyView()->maxY(), width, kTileStripHeight }, layout);
    itemView_->setBackgroundColor(Color::white());
    itemView_->registerCellClass<JTItemCell>(JTItemCell::kReuseIdentifier);
    itemView_->setDataSource(sharedSelf(this));
    itemView_->setDelegate(sharedSelf(this));
    return itemView_;
}

double JTHomeVC::headerHeight() const
{
    // Must match the stacked frames: on a 320-point screen 145 + 40 + 100 = 285.
    return Screen::width() * 29 / 64 + kNoticeStripHeight + kTileStripHeight;
}

std::shared_ptr<TableViewCell> JTHomeVC::headerCell()
{
    // A fresh cell on every request; the carousel and strips move into it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->addSubview(cycleView());
    content->addSubview(PropertyView());
    content->addSubview(itemView());
    // The header's bottom divider: y 284 on a 320-point screen.
    auto line = std::make_shared<View>(Rect { 0, itemView()->maxY() - 1, Screen::width(), 1 });
    line->setBackgroundColor(kHomeLineColor);
    content->addSubview(line);
    return cell;
}

// Table.

int JTHomeVC::numberOfRows(TableView&, int)
{
    // One header row plus four entries gives five rows.
    return static_cast<int>(cells().size()) + 1;
}

std::shared_ptr<TableViewCell> JTHomeVC::cellForRow(TableView& table, IndexPath indexPath)
{
    if (indexPath.row == 0)
        return headerCell();
    auto cell = JTHomeCell::cellWithTableView(table);
    // Row r shows entry r - 1; at() throws for a row past the entries.
    cell->setItem(cells().at(static_cast<std::size_t>(indexPath.row - 1)));
    // Only the service row shows the phone; every other row hides it here as well.
    if (indexPath.row == kServiceRow)
        cell->showServicePhone(JTPricesTool::sharedInstance()->ServicePhone.str());
    else
        cell->hideServicePhone();
    return cell;
}

double JTHomeVC::heightForRow(TableView&, IndexPath indexPath)
{
    return indexPath.row == 0 ? headerHeight() : JTHomeCell::kHeight;
}

void JTHomeVC::didSelectRow(TableView&, IndexPath indexPath)
{
    // Taps on the header (row 0) or past the entries do nothing.
    if (indexPath.row < 1 || indexPath.row > static_cast<int>(cells().size()))
        return;
    auto item = cells()[static_cast<std::size_t>(indexPath.row - 1)];
    // An entry without an action does nothing when tapped.
    if (item->ClickBlock)
        item->ClickBlock();
}

// Tile strip.

int JTHomeVC::numberOfItems(CollectionView&, int)
{
    return static_cast<int>(items().size());
}

std::shared_ptr<CollectionViewCell> JTHomeVC::cellForItem(CollectionView& collection, IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<JTItemCell>(collection.dequeueReusableCell(JTItemCell::kReuseIdentifier, indexPath));
    if (cell)
        cell->setItem(items().at(static_cast<std::size_t>(indexPath.item())));
    return cell;
}

void JTHomeVC::didSelectItem(CollectionView&, IndexPath indexPath)
{
    // Out-of-range taps do nothing; otherwise the tile's action runs as a row's does.
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<int>(items().size()))
        return;
    auto item = items()[static_cast<std::size_t>(indexPath.item())];
    if (item->ClickBlock)
        item->ClickBlock();
}
