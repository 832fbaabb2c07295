/*
 * Lets the user pick a query area for the screen that pushed it, from a grouped table: the first
 * section holds one row with the province found from the device location, the rows after it list
 * the province-level entries of the cached or fetched area list. Location updates pass through
 * Locator to a reverse geocode, whose province name is cut to its short form and looked up in a
 * code table; the answer rewrites the located row. A tap hands the list row, or the located
 * province with its code, to the delegate if it answers that call, then pops the chooser. Geocode
 * answers stop counting once the view starts to disappear.
 */
#include "vehicles/JTChooseAreaVC.h"

#include "base/FHMessageTool.h"
#include "platform/foundation/Text.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <utility>

using namespace platform;

namespace {

constexpr Color kHeaderColor { 0.902, 0.902, 0.902, 1 };
constexpr Color kRowTextColor { 0.2824, 0.2824, 0.2824, 1 };
constexpr Color kCaptionColor { 0.4, 0.4, 0.4, 1 };
// The located header is taller because it carries the caption label at y 10, 20 high; list headers
// are only a gap.
constexpr double kLocatedHeaderHeight = 40;
constexpr double kListHeaderHeight = 10;

}

// Drops the administrative suffix, counted in UTF-8 characters: one by default, or the listed
// count for an exact full-name match. Example: "广西壮族自治区" is 7 characters, cut 5, leaving "广西";
// "河北省" is 3, cut 1, leaving "河北". A name no longer than its cut gives an empty string, which the
// geocode handler treats as a failure.
std::string JTChooseAreaVC::cutProvinceName(const std::string& fullName)
{
    static const std::array<std::pair<const char*, std::size_t>, 7> longSuffixes { {
        { "内蒙古自治区", 3 },
        { "西藏自治区", 3 },
        { "广西壮族自治区", 5 },
        { "宁夏回族自治区", 5 },
        { "香港特别行政区", 5 },
        { "澳门特别行政区", 5 },
        { "新疆维吾尔自治区", 6 },
    } };
    std::size_t cut = 1;
    for (auto& [name, count] : longSuffixes) {
        if (fullName == name)
            cut = count;
    }
    auto length = utf8Length(fullName);
    if (length <= cut)
        return {};
    return utf8Substring(fullName, 0, length - cut);
}

// Only an exact short name matches; a name not in the table gives nullopt, while a listed name may
// map to an empty code, and callers tell the two apart.
std::optional<std::string> JTChooseAreaVC::areaCarorg(const std::string& province)
{
    static const std::array<std::pair<const char*, const char*>, 34> codes { {
        { "北京", "beijing" }, { "天津", "tianjin" }, { "河北", "hebei" }, { "山西", "shanxi" },
        { "内蒙古", "neimenggu" }, { "辽宁", "liaoning" }, { "吉林", "jilin" }, { "黑龙江", "heilongjiang" },
        { "上海", "shanghai" }, { "江苏", "jiangsu" }, { "浙江", "zhejiang" }, { "安徽", "anhui" },
        { "福建", "fujian" }, { "江西", "jiangxi" }, { "山东", "shandong" }, { "河南", "henan" },
        { "湖北", "hubei" }, { "湖南", "hunan" }, { "广东", "guangdong" }, { "广西", "guangxi" },
        { "海南", "hainan" }, { "重庆", "chongqing" }, { "四川", "sichuan" }, { "贵州", "guizhou" },
        { "云南", "yunnan" }, { "西藏", "xizang" }, { "陕西", "" }, { "甘肃", "gansu" },
        { "青海", "qinghai" }, { "宁夏", "ningxia" }, { "新疆", "xinjiang" }, { "香港", "xianggang" },
        { "澳门", "aomen" }, { "台湾", "taiwan" },
    } };
    for (auto& [name, code] : codes) {
        if (province == name)
            return std::string(code);
    }
    return std::nullopt;
}

// Hears the location service and the geocoder for the chooser, which it
// holds weakly: the services keep only weak links to their delegates.
class JTChooseAreaVC::Locator : public platform::LocationServiceDelegate, public platform::ReverseGeoCodeSearchDelegate {
public:
    explicit Locator(std::weak_ptr<JTChooseAreaVC> chooser)
        : chooser_(std::move(chooser))
    {
    }
    // Forwards only while the chooser is alive; an update after it is gone is dropped.
    void didUpdateUserLocation(platform::MapCoordinate location) override
    {
        if (auto chooser = chooser_.lock())
            chooser->didUpdateUserLocation(location);
    }
    // Only the province of the result reaches the chooser, with the error first as its handler
    // takes them.
    void onGetReverseGeoCodeResult(const platform::ReverseGeoCodeResult& result, int error) override
    {
        if (auto chooser = chooser_.lock())
            chooser->onGetReverseGeoCodeResult(error, result.province);
    }

private:
    std::weak_ptr<JTChooseAreaVC> chooser_;
};

void JTChooseAreaVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle(kTitle);
    // With a cached list the rows are ready before the table exists, so no reload is needed; the
    // fetch path reloads once the table is there.
    startLocating();
    auto cached = FHMessageTool::allData();
    if (cached.empty())
        carNo();
    else
        showProvinceLevelAreas(cached);
    setupTable();
}

void JTChooseAreaVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    // The table links back to the chooser only weakly, so it does not keep the screen alive.
    auto me = sharedSelf(this);
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(me));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

void JTChooseAreaVC::viewWillDisappear(bool animated)
{
    PKViewController::viewWillDisappear(animated);
    // From here on, answers still in flight are ignored and the searcher no longer delivers to
    // Locator, so the located row stops changing.
    acceptsGeoCodeResults_ = false;
    if (searcher_)
        searcher_->setDelegate({});
}

void JTChooseAreaVC::startLocating()
{
    // Both services hold Locator only weakly, so the locator_ member is what keeps it, and with it
    // every callback, alive.
    locator_ = std::make_shared<Locator>(sharedSelf(this));
    locService_ = std::make_shared<platform::LocationService>();
    locService_->setDelegate(std::weak_ptr<platform::LocationServiceDelegate>(locator_));
    locService_->startUserLocationService();
    searcher_ = std::make_shared<platform::ReverseGeoCodeSearcher>();
    searcher_->setDelegate(std::weak_ptr<platform::ReverseGeoCodeSearchDelegate>(locator_));
}

// Every update asks for its province; each answer overwrites the located row.
void JTChooseAreaVC::didUpdateUserLocation(platform::MapCoordinate location)
{
    if (!searcher_)
        return;
    // The result only says whether the search was sent; a failed send leaves the located row as it
    // was.
    Log::write(searcher_->reverseGeoCode(location) ? "反geo检索发送成功" : "反geo检索发送失败");
}

// Code 1 is success; any other code or a transport error shows the error and leaves the list
// empty.
void JTChooseAreaVC::carNo()
{
    auto screen = sharedSelf(this);
    FHMessageTool::requestAreas(
        [screen](const RecordList<JTCarHouseModel>& areas, int code) {
            if (code != 1) {
                HUD::showError(kAreasFailed);
                return;
            }
            screen->showProvinceLevelAreas(areas);
            if (screen->tableView_)
                screen->tableView_->reloadData();
        },
        [](const HttpError&) { HUD::showError(kAreasFailed); });
}

// Replaces the list rather than adding to it, keeping non-null province-level rows in the server's
// order.
void JTChooseAreaVC::showProvinceLevelAreas(const RecordList<JTCarHouseModel>& areas)
{
    dataSource_.clear();
    for (auto& area : areas) {
        if (area && area->isProvinceLevel())
            dataSource_.push_back(area);
    }
}

// Locating.

void JTChooseAreaVC::onGetReverseGeoCodeResult(int error, const std::string& provinceName)
{
    if (!acceptsGeoCodeResults_)
        return;
    if (error != 0) {
        Log::write("抱歉，未找到结果");
        // Both flags drop so chooseLocatedProvince refuses until a later answer succeeds.
        strProvince_ = kLocateFailed;
        hasLocatedArea_ = false;
        tableCodeKnown_ = false;
    } else {
        Log::write(provinceName);
        strProvince_ = cutProvinceName(provinceName);
        auto code = areaCarorg(strProvince_);
        strCarorg_ = code.value_or(std::string());
        // Records whether the name is in the table at all, apart from whether its code is empty;
        // locatedCarorg needs both.
        tableCodeKnown_ = code.has_value();
        hasLocatedArea_ = true;
        // A name with nothing left after the cut reads as a failure.
        if (strProvince_.empty()) {
            strProvince_ = kLocateFailed;
            hasLocatedArea_ = false;
        }
    }
    if (tableView_)
        tableView_->reloadData();
}

// Table.

int JTChooseAreaVC::numberOfRows(TableView&, int section)
{
    // The located section always has one row, even before any answer, showing whatever
    // strProvince_ holds.
    return section == 0 ? 1 : static_cast<int>(dataSource_.size());
}

std::shared_ptr<TableViewCell> JTChooseAreaVC::cellForRow(TableView&, IndexPath indexPath)
{
    // A fresh cell on each call; the located row adds its own pin and label instead of using the
    // subtitle labels.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    if (indexPath.section == 0) {
        auto pin = std::make_shared<ImageView>(Rect { 20, 13, 15, 19 });
        pin->setImage(Image::named("other_choosearea"));
        cell->contentView()->addSubview(pin);
        auto label = std::make_shared<Label>(Rect { pin->maxX() + 10, 13, 200, 20 });
        label->setTextColor(kRowTextColor);
        label->setFont(Font::system(14));
        label->setText(strProvince_);
        cell->contentView()->addSubview(label);
        return cell;
    }
    // No range check here: it relies on numberOfRows reporting dataSource_.size().
    auto& area = dataSource_[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(area->province.str());
    cell->textLabel()->setTextColor(kRowTextColor);
    cell->textLabel()->setFont(Font::system(14));
    Log::write(area->carorg.str());
    return cell;
}

double JTChooseAreaVC::heightForHeader(TableView&, int section)
{
    return section == 0 ? kLocatedHeaderHeight : kListHeaderHeight;
}

std::shared_ptr<View> JTChooseAreaVC::viewForHeader(TableView&, int section)
{
    // Takes its height from heightForHeader so the view and the reported height stay equal.
    auto header = std::make_shared<View>(Rect { 0, 0, view()->width(), heightForHeader(*tableView_, section) });
    header->setBackgroundColor(kHeaderColor);
    if (section == 0) {
        auto caption = std::make_shared<Label>(Rect { 20, 10, 200, 20 });
        caption->setText(kLocatedCaption);
        caption->setTextColor(kCaptionColor);
        caption->setFont(Font::system(14));
        header->addSubview(caption);
    }
    return header;
}

void JTChooseAreaVC::didSelectRow(TableView& table, IndexPath indexPath)
{
    table.deselectRow(indexPath, true);
    if (indexPath.section == 0) {
        chooseLocatedProvince();
        return;
    }
    // Guards against an index from before the list was replaced.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size())
        return;
    auto area = dataSource_[static_cast<std::size_t>(indexPath.row)];
    if (auto opener = delegate(); opener && opener->answersAreaDidClickModel())
        opener->areaDidClickModel(area);
    // The chooser closes even when the delegate does not answer the call.
    close();
}

// Nothing located yet, a failure and a province without a code are all
// refused: handing them over would give the opener no area to send.
void JTChooseAreaVC::chooseLocatedProvince()
{
    auto code = locatedCarorg();
    // The code is looked up first but only used once a located province exists.
    if (!hasLocatedArea_ || !code) {
        HUD::showError(kLocateFailedHint);
        return;
    }
    if (auto opener = delegate(); opener && opener->answersAreaDidClickProvince())
        opener->areaDidClickProvince(strProvince_, *code);
    close();
}

// The code table leaves some provinces without a code (陕西 has an empty
// one): the area list's own row for the province then gives it, as the
// list row would if the user tapped it.
std::optional<std::string> JTChooseAreaVC::locatedCarorg() const
{
    // Example: "陕西" maps to "" with tableCodeKnown_ true, so this branch is skipped and a list row
    // for "陕西" with a non-empty code supplies it; without such a row, the check below returns the
    // empty string, which chooseLocatedProvince takes as a code. A province missing from both the
    // table and the list gives nullopt and a refusal.
    if (tableCodeKnown_ && !strCarorg_.empty())
        return strCarorg_;
    for (const auto& area : dataSource_) {
        if (area && area->province == strProvince_ && !area->carorg.empty())
            return area->carorg.str();
    }
    if (tableCodeKnown_)
        return strCarorg_;
    return std::nullopt;
}

void JTChooseAreaVC::close()
{
    // Pops only when the chooser sits in a navigation stack.
    if (auto stack = navigationController())
        stack->popViewController(true);
}
