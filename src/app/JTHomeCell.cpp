/*
 * Builds a home row's views once, in the constructor, at fixed frames computed from the screen
 * width; setItem only fills their contents. The phone label starts hidden, showServicePhone and
 * hideServicePhone toggle it, and prepareForReuse hides it so a reused cell starts without the
 * phone.
 */
#include "app/JTHomeCell.h"

#include "base/PKTheme.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {
constexpr Color kHomeCellLineColor = Color::rgb(242, 242, 242);
}

JTHomeCell::JTHomeCell()
    : TableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // On a 320-point screen the title is 198 wide, the arrow sits at x 298 and the right-aligned
    // phone label spans 195 to 295, just left of the arrow.
    double width = Screen::mainBounds().width();
    auto content = contentView();

    titleIcon_ = std::make_shared<ImageView>(Rect { 20, 10, 60, 60 });
    titleIcon_->setContentMode(ContentMode::AspectFit);
    content->addSubview(titleIcon_);

    titleName_ = std::make_shared<Label>(Rect { 90, 20, width - 122, 20 });
    titleName_->setFont(Font::system(13));
    titleName_->setTextColor(Color::rgb(50, 50, 50));
    content->addSubview(titleName_);

    titleTime_ = std::make_shared<Label>(Rect { 90, 40, width - 27, 20 });
    titleTime_->setFont(Font::system(11));
    titleTime_->setTextColor(Color::rgb(90, 90, 90));
    content->addSubview(titleTime_);

    auto arrow = std::make_shared<ImageView>(Rect { width - 22, 34, 12, 12 });
    arrow->setImage(Image::named("home_05"));
    content->addSubview(arrow);

    phoneLabel_ = std::make_shared<Label>(Rect { width - 125, 30, 100, 20 });
    phoneLabel_->setFont(Font::system(12));
    phoneLabel_->setTextColor(kThemeColor);
    phoneLabel_->setTextAlignment(TextAlignment::Right);
    phoneLabel_->setHidden(true);
    content->addSubview(phoneLabel_);

    // The 1-point divider lies on the row's bottom edge: y 79 of the 80-point row.
    auto line = std::make_shared<View>(Rect { 0, kHeight - 1, width, 1 });
    line->setBackgroundColor(kHomeCellLineColor);
    content->addSubview(line);
}

std::shared_ptr<JTHomeCell> JTHomeCell::cellWithTableView(TableView& tableView)
{
    // A dequeued cell of another type, or no cell, falls through to a fresh one.
    if (auto cell = std::dynamic_pointer_cast<JTHomeCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    return std::make_shared<JTHomeCell>();
}

void JTHomeCell::setItem(std::shared_ptr<JTItemModel> item)
{
    item_ = std::move(item);
    // A null item only clears the stored item; icon and texts keep what they last showed.
    if (!item_)
        return;
    titleIcon_->setImage(Image::named(item_->image));
    titleName_->setText(item_->title.str());
    titleTime_->setText(item_->subTitle.str());
}

void JTHomeCell::addClock()
{
    // A second call adds nothing; the first clock is kept.
    if (titleClock_)
        return;
    // Under the title: x 90, y 43 (the title's bottom at 40, plus 3).
    titleClock_ = std::make_shared<ImageView>(Rect { titleName_->x(), titleName_->maxY() + 3, 12, 12 });
    titleClock_->setImage(Image::named("other_06"));
    contentView()->addSubview(titleClock_);
}

void JTHomeCell::showServicePhone(const std::string& phone)
{
    phoneLabel_->setText(phone);
    phoneLabel_->setHidden(false);
}

void JTHomeCell::hideServicePhone()
{
    // The text is cleared as well as hidden, so no old number lingers in the label.
    phoneLabel_->setText({});
    phoneLabel_->setHidden(true);
}

void JTHomeCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Runs after the base reset, so every reused cell starts with the phone hidden.
    hideServicePhone();
}
