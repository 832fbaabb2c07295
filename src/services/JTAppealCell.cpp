/*
 * Builds an appeal-list cell whose parts have fixed frames laid out against the main screen width,
 * then fills them from an appeal model. cellWithTableView reuses or creates a cell, wires the
 * cancel button once for each new cell and points the cell at its table. setModel takes the status
 * button's image, title and colour, and whether the cancel button shows, from
 * JTOrderStatus::appealRowLook. A tap on cancel is turned into the cell's index path and passed to
 * the delegate.
 */
#include "services/JTAppealCell.h"

#include "base/PKTheme.h"
#include "payment/JTOrderStatus.h"
#include "platform/ui/Screen.h"

using namespace platform;

JTAppealCell::JTAppealCell()
    : TableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier)
{
    // Frames follow the main screen width, not the cell's own width: on a 375-wide screen the
    // cancel button spans x 219–277, the status button spans 287–345, and the divider runs the
    // full 375 at y 59.
    const double width = Screen::mainBounds().width();
    labName_ = std::make_shared<Label>(Rect { 20, 10, 100, 20 });
    labName_->setFont(Font::system(14));
    labName_->setTextColor(Color::rgb(34, 34, 34));
    imgClock_ = std::make_shared<ImageView>(Rect { 20, 34, 12, 12 });
    imgClock_->setImage(Image::named("time_00"));
    imgClock_->setContentMode(ContentMode::AspectFit);
    labTime_ = std::make_shared<Label>(Rect { imgClock_->maxX() + 5, 30, 130, 20 });
    labTime_->setFont(Font::system(12));
    labTime_->setTextColor(Color::rgb(128, 128, 128));
    btnCancel_ = std::make_shared<Button>(Rect { width - 156, 26, 58, 24 });
    btnCancel_->setBackgroundImage(Image::named("order_02"));
    btnCancel_->setTitle("取消");
    btnCancel_->titleLabel()->setFont(Font::system(14));
    btnCancel_->setTitleColor(kThemeColor);
    btnStatus_ = std::make_shared<Button>(Rect { btnCancel_->maxX() + 10, 26, 58, 24 });
    btnStatus_->titleLabel()->setFont(Font::system(14));
    // The status button only displays; taps on it are ignored.
    btnStatus_->setUserInteractionEnabled(false);
    line_ = std::make_shared<View>(Rect { 0, 59, width, 1 });
    line_->setBackgroundColor(Color::rgb(212, 212, 212));
    for (const std::shared_ptr<View>& part : { std::static_pointer_cast<View>(labName_), std::static_pointer_cast<View>(imgClock_),
             std::static_pointer_cast<View>(labTime_), std::static_pointer_cast<View>(btnCancel_),
             std::static_pointer_cast<View>(btnStatus_), line_ })
        contentView()->addSubview(part);
}

std::shared_ptr<JTAppealCell> JTAppealCell::cellWithTableView(const std::shared_ptr<TableView>& tableView)
{
    // A dequeued cell of another type casts to null, and a new cell is made in its place.
    auto cell = std::dynamic_pointer_cast<JTAppealCell>(tableView->dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<JTAppealCell>();
        // The button holds the cell weakly, which needs the cell owned first.
        cell->btnCancel_->addTarget(ControlEvent::TouchUpInside, *cell, &JTAppealCell::cancelTapped);
    }
    // Set on every call, for reused and new cells alike, so the cell resolves its index path in
    // whichever table handed it out last.
    cell->setTableview(tableView);
    return cell;
}

void JTAppealCell::setModel(std::shared_ptr<JTAppealListModel> model)
{
    model_ = std::move(model);
    labName_->setText(model_ ? model_->AppealCarNo.str() : std::string());
    labTime_->setText(model_ ? model_->AppealTime.str() : std::string());
    // The same look as the appeal's row in the order list.
    const auto look = JTOrderStatus::appealRowLook(model_ ? model_->AppealStatus : Text());
    btnStatus_->setBackgroundImage(Image::named(look.image));
    btnStatus_->setTitle(look.title);
    btnStatus_->setTitleColor(look.themeTitle ? kThemeColor : Color::white());
    btnCancel_->setHidden(!look.showsCancel);
}

void JTAppealCell::cancelTapped()
{
    auto target = delegate();
    auto table = tableview();
    // Both links are weak; if the delegate or the table is gone, or the cell is no longer in the
    // table, the tap is dropped.
    if (!target || !table)
        return;
    auto indexPath = table->indexPathForCell(*this);
    if (!indexPath)
        return;
    target->appealBtnDidClick(*this, *indexPath);
}
