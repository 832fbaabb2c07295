/*
 * Shows one violation record as six fixed rows of a title and a value, with a bottom button that
 * opens the handling order for it. viewDidLoad turns the record into strings once through
 * detailValues and keeps them in detailArr_, beside the titles in detailTitleArr_. cellForRow and
 * heightForRow read only these two arrays, by row index. The cell lays out its two labels in its
 * constructor, and cellForRow resizes the value label for each row with valueHeight. dealCar
 * passes the same shared record, the car and the row number on to JTDealEndorsementsVC.
 */
#include "services/JTEndorsementsDetailVC.h"

#include "base/PKTheme.h"
#include "services/JTDealEndorsementsVC.h"
#include "base/PKBackItem.h"
#include "base/PKExtension.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr Color kEndorsementsDetailDarkGrey { 0.33, 0.34, 0.34, 1 };
constexpr double kTitleWidth = 60;
constexpr double kMargin = 20;
constexpr double kEndorsementsDetailValueFontSize = 14;

double valueWidth()
{
    // The value label starts at 20 + 60 + 20 = 100 and keeps a 20 margin on the right, hence 120:
    // on a screen 375 wide the label is 255 wide.
    return Screen::mainBounds().width() - 120;
}

// A unit goes with a value only when there is a value.
std::string withUnit(const Text& value, const std::string& prefix, const std::string& suffix)
{
    return value.hasValue() ? prefix + value.str() + suffix : std::string();
}

}

// Cell.

JTEndorsementsDetailTableViewCell::JTEndorsementsDetailTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // Rows only display: they take no touches and show no selection highlight.
    setUserInteractionEnabled(false);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = contentView();

    detailTitle_ = std::make_shared<Label>(Rect { kMargin, kMargin, kTitleWidth, 20 });
    detailTitle_->setFont(Font::system(15));
    detailTitle_->setTextColor(kEndorsementsDetailDarkGrey);
    content->addSubview(detailTitle_);

    // Zero lines lets the value wrap; the height of 20 set here is replaced for each row in
    // cellForRow.
    detail_ = std::make_shared<Label>(Rect { detailTitle_->maxX() + kMargin, kMargin, valueWidth(), 20 });
    detail_->setFont(Font::system(kEndorsementsDetailValueFontSize));
    detail_->setTextColor(kEndorsementsDetailDarkGrey);
    detail_->setTextAlignment(TextAlignment::Right);
    detail_->setNumberOfLines(0);
    content->addSubview(detail_);
}

// Screen.

void JTEndorsementsDetailVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    // The values never change while the screen is up, so the pull-to-refresh header and footer are
    // taken away.
    if (auto header = refreshHeader())
        header->remove();
    if (auto footer = refreshFooter())
        footer->remove();

    detailTitleArr_ = { "违章编号", "违章时间", "违章地点", "违章内容", "罚款金额", "扣分" };
    // Without a model a default-constructed record is read, so detailArr_ still holds six entries.
    detailArr_ = detailValues(model_ ? *model_ : JTEndorsementsListModel {});
    // The base list's data mirrors detailArr_ as shared strings, but the rows themselves are drawn
    // from detailArr_.
    dataArray().clear();
    for (auto& value : detailArr_)
        dataArray().emplace_back(std::make_shared<std::string>(value));

    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    tableView()->registerCellClass<JTEndorsementsDetailTableViewCell>(JTEndorsementsDetailTableViewCell::kReuseIdentifier);
    setupButton();
    tableView()->reloadData();
}

void JTEndorsementsDetailVC::viewDidLayoutSubviews()
{
    PKTableViewVC::viewDidLayoutSubviews();
    bottomBar_.layout(*view(), *tableView());
}

void JTEndorsementsDetailVC::setupButton()
{
    dealBtn_ = bottomBar_.install(*view(), *tableView(), "违章处理", kThemeColor);
    dealBtn_->addTarget(ControlEvent::TouchUpInside, *this, &JTEndorsementsDetailVC::dealCar);
}

std::vector<std::string> JTEndorsementsDetailVC::detailValues(const JTEndorsementsListModel& record)
{
    // The order must match detailTitleArr_: a price of 200 shows as 200元, a score of 3 as -3分, and
    // an empty price or score as empty text.
    return {
        record.illegalid.str(),
        record.time.str(),
        record.address.str(),
        record.content.str(),
        withUnit(record.price, "", "元"),
        withUnit(record.score, "-", "分"),
    };
}

double JTEndorsementsDetailVC::valueHeight(const std::string& value)
{
    // Measured in the value font within the value width, with the height bounded by
    // kMaxValueHeight.
    return PKExtension::sizeWithFont(value, Font::system(kEndorsementsDetailValueFontSize), Size { valueWidth(), kMaxValueHeight }).height;
}

void JTEndorsementsDetailVC::dealCar()
{
    // From here the one violation goes to the order as it is: its fine with
    // any decimals, and no check of the car's photo.
    auto order = std::make_shared<JTDealEndorsementsVC>(TableViewStyle::Grouped);
    // Without a model the order gets empty money and an empty list.
    order->setMoney(model_ ? model_->price : Text {});
    order->setEndorsementsArr(model_ ? std::vector<std::shared_ptr<JTEndorsementsListModel>> { model_ } : std::vector<std::shared_ptr<JTEndorsementsListModel>> {});
    // Only a positive row is passed on; 0 leaves the order's row numbers untouched.
    if (rowNumber_ > 0)
        order->setRowNumbers({ rowNumber_ });
    order->setCarModel(carModel_);
    order->setTitle("处理罚单");
    backItem();
    // Outside a navigation stack the order is made but never shown.
    if (auto stack = navigationController())
        stack->pushViewController(order, true);
}

void JTEndorsementsDetailVC::backItem()
{
    PKBackItem::installOn(*this);
}

std::shared_ptr<TableViewCell> JTEndorsementsDetailVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    // Falls back to a new cell when the dequeued one is not of this cell type.
    auto cell = std::dynamic_pointer_cast<JTEndorsementsDetailTableViewCell>(tableView.dequeueReusableCell(JTEndorsementsDetailTableViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<JTEndorsementsDetailTableViewCell>();
    auto row = static_cast<std::size_t>(indexPath.row);
    // A row past either array comes back unfilled.
    if (row >= detailArr_.size() || row >= detailTitleArr_.size())
        return cell;
    const auto& value = detailArr_[row];
    cell->detailTitle()->setText(detailTitleArr_[row]);
    auto detail = cell->detail();
    // The frame is set again each time because reused cells move between rows of different
    // heights.
    detail->setFrame(Rect { cell->detailTitle()->maxX() + kMargin, kMargin, valueWidth(), valueHeight(value) });
    detail->setTextAlignment(indexPath.row == kContentRow ? TextAlignment::Left : TextAlignment::Right);
    detail->setText(value);
    // Rows 4 and 5, the fine and the points, take the theme colour.
    detail->setTextColor(indexPath.row >= 4 ? kThemeColor : kEndorsementsDetailDarkGrey);
    return cell;
}

double JTEndorsementsDetailVC::heightForRow(TableView&, IndexPath indexPath)
{
    // Only the content row grows with its text: the value's height plus 20 above and 20 below.
    // Every other row is kRowHeight.
    if (indexPath.row == kContentRow && static_cast<std::size_t>(kContentRow) < detailArr_.size())
        return valueHeight(detailArr_[kContentRow]) + 40;
    return kRowHeight;
}
