/*
 * A table row's cell: it builds a content view holding an image view and a text label, plus a
 * detail label styled by the cell style for every style but Default. layoutSubviews sizes the
 * content view to leave room on the right for an accessory, then layoutLabels places the image and
 * labels inside it. draw reads the selected and highlighted flags set by setSelected and
 * setHighlighted, and asks the table it sits in how to draw separators. A tap goes through the
 * enclosing table's userSelectRow, and a delete button can be laid over the row's right edge.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/TableView.h"

#include "platform/ui/TableView.h"

#include "platform/ui/ViewDescription.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

// Gap at the cell's left and right edges and between the image and the text; an accessory view
// keeps it on both sides.
constexpr double kMargin = 15;
// Room on each side of the delete button's title.
constexpr double kDeleteButtonPadding = 15;

}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style)
    , reuseIdentifier_(std::move(reuseIdentifier))
    , contentView_(std::make_shared<View>())
    , textLabel_(std::make_shared<Label>())
    , imageView_(std::make_shared<ImageView>())
{
    setBackgroundColor(Color::white());
    addSubview(contentView_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    // A Default cell keeps a null detail label, so code that touches it checks for null or only
    // runs for the other styles.
    if (style_ == TableViewCellStyle::Default)
        return;
    detailTextLabel_ = std::make_shared<Label>();
    if (style_ == TableViewCellStyle::Subtitle) {
        detailTextLabel_->setFont(Font::system(12));
    } else {
        detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
        if (style_ == TableViewCellStyle::Value1)
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
    }
    contentView_->addSubview(detailTextLabel_);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // Setting the same view again must not remove it and add it back.
    if (view == accessoryView_)
        return;
    // The old view is only taken out while it still sits in this cell.
    if (accessoryView_ && accessoryView_->isDescendantOf(this))
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    selected_ = selected;
    // With selection style None the cell stays selected in state but its labels and image do not
    // highlight.
    bool shows = selected && selectionStyle_ != TableViewCellSelectionStyle::None;
    textLabel_->setHighlighted(shows);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(shows);
    imageView_->setHighlighted(shows);
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    highlighted_ = highlighted;
}

// Only selection, highlight and the delete button are reset; texts and images stay until the data
// source sets them for the new row.
void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
    hideDeleteConfirmation();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> confirm)
{
    // Hiding first keeps at most one delete button on the cell.
    hideDeleteConfirmation();
    deleteButton_ = Button::create();
    deleteButton_->setTitle(title);
    deleteButton_->setTitleColor(Color::white());
    deleteButton_->setBackgroundColor(Color::rgb(255, 59, 48));
    deleteButton_->addTarget(ControlEvent::TouchUpInside, std::move(confirm));
    addSubview(deleteButton_);
    // The layout is forced now so the button has its frame as soon as it shows.
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation()
{
    if (!deleteButton_)
        return;
    if (deleteButton_->isDescendantOf(this))
        deleteButton_->removeFromSuperview();
    deleteButton_ = nullptr;
}

double TableViewCell::accessoryReserve() const
{
    // An accessory view keeps its own width plus a margin each side: a 30-wide view reserves 60.
    if (accessoryView_)
        return accessoryView_->width() + 2 * kMargin;
    return accessoryType_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
}

void TableViewCell::layoutSubviews()
{
    // Clamped at zero for a cell narrower than its accessory room.
    double contentWidth = std::max(0.0, width() - accessoryReserve());
    contentView_->setFrame({ 0, 0, contentWidth, height() });
    if (accessoryView_) {
        Size size = accessoryView_->size();
        accessoryView_->setFrame({ width() - kMargin - size.width, (height() - size.height) / 2, size.width, size.height });
    }
    if (deleteButton_) {
        // The button fits its title plus padding (a title 50 wide gives 80), pinned to the right
        // edge at full height over the content, which is not narrowed.
        double buttonWidth = measureText(deleteButton_->currentTitle(), deleteButton_->titleLabel()->font(), {}).width + 2 * kDeleteButtonPadding;
        deleteButton_->setFrame({ width() - buttonWidth, 0, buttonWidth, height() });
    }
    layoutLabels(contentWidth);
}

void TableViewCell::layoutLabels(double contentWidth)
{
    // Text starts at the margin, or after the image and another margin: a 29-wide image puts it at
    // 15 + 29 + 15 = 59.
    double x = kMargin;
    if (auto image = imageView_->image()) {
        Size size = imageView_->sizeThatFits({});
        imageView_->setFrame({ kMargin, (height() - size.height) / 2, size.width, size.height });
        x = imageView_->maxX() + kMargin;
    } else {
        imageView_->setFrame({});
    }
    // Room for text up to the right margin: content 300 wide with x at 15 leaves 270.
    double available = std::max(0.0, contentWidth - x - kMargin);
    double textHeight = textLabel_->font().lineHeight();
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame({ x, 0, available, height() });
        break;
    case TableViewCellStyle::Subtitle: {
        // A title with no subtitle stands in the middle of the row.
        if (detailTextLabel_->text().empty()) {
            textLabel_->setFrame({ x, 0, available, height() });
            detailTextLabel_->setFrame({ x, height() / 2, available, 0 });
            break;
        }
        double detailHeight = detailTextLabel_->font().lineHeight();
        double top = (height() - textHeight - detailHeight) / 2;
        textLabel_->setFrame({ x, top, available, textHeight });
        detailTextLabel_->setFrame({ x, top + textHeight, available, detailHeight });
        break;
    }
    case TableViewCellStyle::Value1:
    case TableViewCellStyle::Value2: {
        // The detail takes its natural width, up to all the room, and the title takes the rest: of
        // 270, a detail 80 wide leaves the title 190 and sits at x + 190.
        double detailWidth = std::min(available, detailTextLabel_->intrinsicContentSize().width);
        double textWidth = std::max(0.0, available - detailWidth);
        textLabel_->setFrame({ x, 0, textWidth, height() });
        detailTextLabel_->setFrame({ x + available - detailWidth, 0, detailWidth, height() });
        break;
    }
    }
}

void TableViewCell::draw(Canvas& canvas) const
{
    // A highlighted cell gets the same grey fill as a selected one.
    if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None)
        canvas.fillRect({ 0, 0, width(), height() }, Color::rgb(217, 217, 217));
    // The accessory mark at the right edge, in the room the cell keeps for it.
    if (!accessoryView_ && accessoryType_ != TableViewCellAccessoryType::None) {
        // Marks are drawn relative to a point one margin in from the right edge, centred
        // vertically.
        double x = width() - kMargin;
        double y = height() / 2;
        switch (accessoryType_) {
        case TableViewCellAccessoryType::DisclosureIndicator:
            canvas.strokeLine({ { x - 7, y - 6.5 }, { x - 1, y }, { x - 7, y + 6.5 } }, Color::rgb(199, 199, 204), 2);
            break;
        case TableViewCellAccessoryType::Checkmark:
            canvas.strokeLine({ { x - 13, y }, { x - 8, y + 5 }, { x, y - 6 } }, tintColor(), 2);
            break;
        case TableViewCellAccessoryType::DetailButton:
        case TableViewCellAccessoryType::DetailDisclosureButton: {
            Rect circle { x - 22, y - 11, 22, 22 };
            canvas.strokeEllipse(circle, tintColor(), 1);
            canvas.drawText("i", Font::boldSystem(14), tintColor(), circle, { TextAlignment::Center, 1, LineBreakMode::Clip });
            break;
        }
        case TableViewCellAccessoryType::None:
            break;
        }
    }
    drawSeparators(canvas);
}

// The hairlines its table asks for: under every row one inset by the
// separator inset; in a grouped table a section is also closed by hairlines
// across its whole width at its top (over its first row) and its bottom
// (under its last row, in place of the inset one).
void TableViewCell::drawSeparators(Canvas& canvas) const
{
    constexpr double kHairline = 0.5;
    // Only a cell whose direct superview is a TableView draws separators; in any other container
    // it draws none.
    auto* table = dynamic_cast<const TableView*>(superview().get());
    if (!table || table->separatorStyle() == TableViewCellSeparatorStyle::None)
        return;
    Color color = table->separatorColor();
    // The index path is looked up only for a grouped table, the only style whose separators depend
    // on the row's place.
    auto indexPath = table->style() == TableViewStyle::Grouped ? table->indexPathForCell(*this) : std::nullopt;
    if (indexPath && indexPath->row == 0)
        canvas.fillRect({ 0, 0, width(), kHairline }, color);
    // The last row of a grouped section gets the full-width line and returns before the inset one.
    if (indexPath && indexPath->row == table->numberOfRows(indexPath->section) - 1) {
        canvas.fillRect({ 0, height() - kHairline, width(), kHairline }, color);
        return;
    }
    // The cell's own inset wins unless it is all zero, in which case the table's is used.
    EdgeInsets inset = separatorInset_ == EdgeInsets {} ? table->separatorInset() : separatorInset_;
    canvas.fillRect({ inset.left, height() - kHairline, width() - inset.left - inset.right, kHairline }, color);
}

}

namespace platform {

bool TableViewCell::describe(ViewDescription& out, bool&) const
{
    // A row reads as its elements, which the reader gathers.
    out.kind = ElementKind::Row;
    return true;
}

// A tap on a row selects it in its table.
std::optional<std::string> TableViewCell::performTap(Point)
{
    // An empty string means the tap selected the row; any other text says why it did nothing.
    auto table = enclosing<TableView>();
    auto indexPath = table ? table->indexPathForCell(*this) : std::nullopt;
    if (!indexPath)
        return std::string("is not in a table");
    if (!table->userSelectRow(*indexPath))
        return std::string("cannot be selected");
    return std::string();
}

}
