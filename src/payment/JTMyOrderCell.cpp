/*
 * Lays out one order-list row. The constructor builds a name label, a clock icon with a time
 * label, hidden cancel and status buttons, and a bottom line. Each of the four setters stores a
 * record, drops the other kinds through keepOnly, and fills the row via show using the look
 * JTOrderStatus gives for the record's status. Button taps look up the row's current index path
 * through the weakly held table and report it to the weakly held delegate.
 */
#include "payment/JTMyOrderCell.h"

#include "base/PKTheme.h"
#include "payment/JTOrderStatus.h"
#include "platform/ui/Screen.h"

#include <cstdio>

using namespace platform;

namespace {

constexpr Color kNameColor { 0.133, 0.133, 0.133, 1 };
constexpr Color kTimeColor { 0.5, 0.5, 0.5, 1 };
constexpr Color kLineColor { 0.831, 0.831, 0.831, 1 };

}

JTMyOrderCell::JTMyOrderCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    auto content = contentView();
    double width = Screen::mainBounds().width();

    labName_ = std::make_shared<Label>(Rect { 20, 10, 130, 20 });
    labName_->setFont(Font::system(14));
    labName_->setTextColor(kNameColor);
    content->addSubview(labName_);

    // The clock sits 4 points below the name label: the label spans y 10 to 30, so the clock
    // starts at y 34.
    imgClock_ = std::make_shared<ImageView>(Rect { 20, labName_->maxY() + 4, 12, 12 });
    imgClock_->setImage(Image::named("time_00"));
    imgClock_->setContentMode(ContentMode::AspectFit);
    content->addSubview(imgClock_);

    // The time label starts 5 points after the 12-wide clock, at x 37, and its top lines up with
    // the name label's bottom at y 30.
    labTime_ = std::make_shared<Label>(Rect { imgClock_->maxX() + 5, labName_->maxY(), 130, 20 });
    labTime_->setFont(Font::system(12));
    labTime_->setTextColor(kTimeColor);
    content->addSubview(labTime_);

    // The two buttons sit side by side near the right edge: on a 375-wide screen, cancel spans x
    // 219 to 277 and status starts at 287.
    btnCancel_ = std::make_shared<Button>(Rect { width - 156, 26, 58, 24 });
    btnCancel_->setBackgroundImage(Image::named("order_02"), ControlState::Normal);
    btnCancel_->setTitle("取消", ControlState::Normal);
    btnCancel_->setTitleColor(kThemeColor, ControlState::Normal);
    btnCancel_->titleLabel()->setFont(Font::system(14));
    // Both buttons stay hidden until show() runs.
    btnCancel_->setHidden(true);
    content->addSubview(btnCancel_);

    btnStatus_ = std::make_shared<Button>(Rect { btnCancel_->maxX() + 10, 26, 58, 24 });
    btnStatus_->titleLabel()->setFont(Font::system(14));
    btnStatus_->setHidden(true);
    content->addSubview(btnStatus_);

    line_ = std::make_shared<View>(Rect { 0, 59, width, 1 });
    line_->setBackgroundColor(kLineColor);
    content->addSubview(line_);

    // A raw pointer rather than a shared one, so the buttons the cell owns never keep the cell
    // alive.
    JTMyOrderCell* raw = this;
    // The targets run only while the cell (which owns the buttons) lives.
    btnCancel_->addTarget(ControlEvent::TouchUpInside, [raw] { raw->cancelTapped(); });
    btnStatus_->addTarget(ControlEvent::TouchUpInside, [raw] { raw->statusTapped(); });
}

std::shared_ptr<JTMyOrderCell> JTMyOrderCell::cellWithTableView(const std::shared_ptr<TableView>& tableView, IndexPath)
{
    std::string identifier = kReuseIdentifier;
    std::shared_ptr<JTMyOrderCell> cell;
    // With no table, or no reusable cell under kReuseIdentifier, a new cell is made. Only a new
    // cell gets tableview set, so a reused cell keeps the table it was first made for.
    if (tableView)
        cell = std::dynamic_pointer_cast<JTMyOrderCell>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<JTMyOrderCell>(identifier);
        cell->tableview = tableView;
    }
    return cell;
}

std::string JTMyOrderCell::tempLicenseName(const Text& categoryID)
{
    // Only category "1" gives the first name; any other value, empty included, gives the second.
    return categoryID == "1" ? "上海临时牌照申请" : "外地临时牌照申请";
}

// A row shows one record: a new one drops those of the other kinds.
void JTMyOrderCell::keepOnly(const void* model)
{
    // Compares by address, so the record just stored is kept and the other three kinds are
    // released.
    if (trafficModel_.get() != model)
        trafficModel_.reset();
    if (tempModel_.get() != model)
        tempModel_.reset();
    if (validateModel_.get() != model)
        validateModel_.reset();
    if (appealModel_.get() != model)
        appealModel_.reset();
}

void JTMyOrderCell::setTrafficModel(std::shared_ptr<JTTrafficOrderListModel> model)
{
    trafficModel_ = std::move(model);
    // A null record only clears this kind; the row keeps its previous text and buttons.
    if (!trafficModel_)
        return;
    keepOnly(trafficModel_.get());
    show(trafficModel_->TrafficTicketCarNo, trafficModel_->TrafficTicketOrderAddtime, JTOrderStatus::rowLook(trafficModel_->TrafficTicketOrderStatus));
}

void JTMyOrderCell::setTempModel(std::shared_ptr<JTTempLicenseModel> model)
{
    tempModel_ = std::move(model);
    if (!tempModel_)
        return;
    keepOnly(tempModel_.get());
    show(tempLicenseName(tempModel_->TempLicenseCategoryID), tempModel_->TempLicenseAddtime, JTOrderStatus::rowLook(tempModel_->TempLicenseStatus));
}

void JTMyOrderCell::setValidateModel(std::shared_ptr<JTValidateCarModel> model)
{
    validateModel_ = std::move(model);
    if (!validateModel_)
        return;
    keepOnly(validateModel_.get());
    show(validateModel_->ValidateCarNo, validateModel_->ValidateCarAddtime, JTOrderStatus::rowLook(validateModel_->ValidateCarStatus));
}

void JTMyOrderCell::setAppealModel(std::shared_ptr<JTAppealListModel> model)
{
    appealModel_ = std::move(model);
    if (!appealModel_)
        return;
    keepOnly(appealModel_.get());
    // Appeals use their own status mapping, appealRowLook, instead of rowLook.
    show(appealModel_->AppealCarNo, appealModel_->AppealAddtime, JTOrderStatus::appealRowLook(appealModel_->AppealStatus));
}

void JTMyOrderCell::show(const std::string& name, const std::string& time, const JTOrderStatus::RowLook& look)
{
    labName_->setText(name);
    labTime_->setText(time);
    // The status button always shows once a record is set, and cancel shows only when the look
    // asks for it.
    btnStatus_->setHidden(false);
    btnStatus_->setBackgroundImage(Image::named(look.image), ControlState::Normal);
    btnStatus_->setTitle(look.title, ControlState::Normal);
    btnStatus_->setTitleColor(look.themeTitle ? kThemeColor : Color::white(), ControlState::Normal);
    // The status button can be tapped only when the look marks the order payable.
    btnStatus_->setEnabled(look.payable);
    btnCancel_->setHidden(!look.showsCancel);
}

std::optional<IndexPath> JTMyOrderCell::currentIndexPath()
{
    // If the table is gone, taps report nothing.
    auto table = tableview.lock();
    if (!table)
        return std::nullopt;
    return table->indexPathForCell(*this);
}

void JTMyOrderCell::cancelTapped()
{
    auto listener = delegate.lock();
    // The index path is looked up at tap time rather than stored, so a reused cell reports the row
    // it shows now.
    auto indexPath = currentIndexPath();
    if (listener && indexPath)
        listener->myOrderBtnDidClick(*this, *indexPath);
}

void JTMyOrderCell::statusTapped()
{
    auto listener = delegate.lock();
    auto indexPath = currentIndexPath();
    // Same as cancelTapped, but reports the status tap to the delegate.
    if (listener && indexPath)
        listener->myOrderToPayDidClick(*this, *indexPath);
}
