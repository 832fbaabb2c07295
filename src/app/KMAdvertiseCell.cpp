/*
 * Lays out a notice row once, at construction, and fills its title and time labels from a notice.
 * The content view holds the labels and pictures, and the cell keeps only weak references to them,
 * which setAdvertise reaches through. The bottom line is resized on each layout, and
 * cellWithTableView reuses a queued row before making a new one.
 */
#include "app/KMAdvertiseCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

std::shared_ptr<ImageView> makeImageView(Rect frame, const char* name)
{
    auto view = std::make_shared<ImageView>(frame);
    view->setImage(Image::named(name));
    view->setContentMode(ContentMode::AspectFit);
    return view;
}

std::shared_ptr<Label> makeLabel(Rect frame, double fontSize, Color color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

}

KMAdvertiseCell::KMAdvertiseCell()
    : TableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier)
{
    // Taps leave no highlight on the row.
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setupViews();
}

std::shared_ptr<KMAdvertiseCell> KMAdvertiseCell::cellWithTableView(TableView& tableView)
{
    // A queued row of another type fails the cast, and a new row is made instead.
    if (auto cell = std::dynamic_pointer_cast<KMAdvertiseCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    return std::make_shared<KMAdvertiseCell>();
}

// Positions follow the screen's width W, as the row is as wide as the list.
void KMAdvertiseCell::setupViews()
{
    double width = Screen::mainBounds().width();
    auto content = contentView();

    auto icon = makeImageView({ 20, 15, 40, 40 }, "newscenter_01");
    content->addSubview(icon);
    titleIcon_ = icon;

    // The title runs from x 70 to 32 points short of the right edge; on a 375-wide screen it is
    // 273 wide.
    auto name = makeLabel({ 70, 15, width - 102, 20 }, 12, Color::rgb(50, 50, 50));
    content->addSubview(name);
    titleName_ = name;

    // The clock sits 4 points below the title, at y 39, beside the time label, which starts at the
    // title's bottom (y 35) and x 87.
    auto clock = makeImageView({ name->x(), name->maxY() + 4, 12, 12 }, "time_00");
    content->addSubview(clock);
    titleClock_ = clock;

    auto time = makeLabel({ clock->maxX() + 5, name->maxY(), width - 109, 20 }, 10, Color::rgb(116, 116, 116));
    content->addSubview(time);
    titleTime_ = time;

    arrow_ = std::make_shared<ImageView>(Rect { width - 22, 29, 12, 12 });
    arrow_->setImage(Image::named("home_05"));
    content->addSubview(arrow_);

    line_ = std::make_shared<View>();
    line_->setBackgroundColor(Color::rgb(230, 230, 230));
    content->addSubview(line_);
}

void KMAdvertiseCell::setAdvertise(std::shared_ptr<JTAdvertiseModel> advertise)
{
    advertise_ = std::move(advertise);
    auto name = titleName();
    auto time = titleTime();
    // Both labels are checked because the cell holds them weakly; a missing notice empties them.
    if (name)
        name->setText(advertise_ ? advertise_->NoticeTitle.str() : std::string());
    if (time)
        time->setText(advertise_ ? advertise_->NoticeAddtime.str() : std::string());
}

void KMAdvertiseCell::textsOf(const JTAdvertiseModel* advertise, const std::function<void(std::string_view)>& text)
{
    if (!advertise)
        return;
    text(advertise->NoticeTitle.str());
    text(advertise->NoticeAddtime.str());
}

// The line follows the row's own size, which the table sets.
void KMAdvertiseCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    line_->setFrame({ 0, height() - 1, width(), 1 });
}
