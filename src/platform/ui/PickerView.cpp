/*
 * Caches each wheel's row count and selection in wheels_. The cache is filled lazily from the data
 * source on the first query, layout or draw, and refreshed only by reloadAllComponents or
 * reloadComponent. Queries range-check the component and answer 0 or -1 outside it. Titles come
 * from the delegate, or from a label in its row view when it gives one. draw and describe use the
 * same queries, so either can trigger the first load. Only userSelectRow tells the delegate of a
 * selection.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ViewDescription.h"

#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

double PickerViewDelegate::widthForComponent(PickerView& picker, int)
{
    int components = picker.numberOfComponents();
    // With 3 components in a 320-wide picker each gets about 106.67 points; no components gives 0
    // instead of dividing by zero.
    return components > 0 ? picker.width() / components : 0;
}

double PickerViewDelegate::rowHeightForComponent(PickerView&, int)
{
    return PickerView::kDefaultRowHeight;
}

PickerView::PickerView()
    : PickerView(Rect { 0, 0, 320, kDefaultHeight })
{
}

PickerView::PickerView(Rect frame)
    : View(frame)
{
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // Only marks the cache stale; the new source is asked on the next query, not here.
    loaded_ = false;
}

void PickerView::loadIfNeeded()
{
    if (!loaded_)
        reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    // Set first, so a data source that queries the picker while answering does not start a nested
    // reload.
    loaded_ = true;
    auto dataSource = dataSource_.lock();
    // A negative count counts as 0. resize keeps existing wheels' selections for readRows to
    // clamp; added wheels start with 0 rows and -1.
    int components = dataSource ? std::max(0, dataSource->numberOfComponents(*this)) : 0;
    wheels_.resize(components);
    for (int component = 0; component < components; ++component)
        readRows(component);
}

void PickerView::reloadComponent(int component)
{
    loadIfNeeded();
    // loadIfNeeded may already have read this wheel; an unknown component is ignored.
    if (component >= 0 && component < static_cast<int>(wheels_.size()))
        readRows(component);
}

void PickerView::readRows(int component)
{
    auto dataSource = dataSource_.lock();
    int rows = dataSource ? std::max(0, dataSource->numberOfRows(*this, component)) : 0;
    // The data source may have reloaded the picker while it answered.
    if (component >= static_cast<int>(wheels_.size()))
        return;
    Wheel& wheel = wheels_[component];
    wheel.rows = rows;
    // Selected 7 with 5 rows becomes 4; a wheel at -1 that now has rows gets row 0; no rows gives
    // -1.
    wheel.selected = rows == 0 ? -1 : std::clamp(wheel.selected, 0, rows - 1);
}

int PickerView::numberOfComponents()
{
    loadIfNeeded();
    return static_cast<int>(wheels_.size());
}

int PickerView::numberOfRows(int component)
{
    loadIfNeeded();
    if (component < 0 || component >= static_cast<int>(wheels_.size()))
        return 0;
    return wheels_[component].rows;
}

void PickerView::selectRow(int row, int component, bool)
{
    // numberOfRows loads the wheels and gives 0 for an unknown component, so the index below is
    // valid once this passes.
    if (numberOfRows(component) == 0)
        return;
    Wheel& wheel = wheels_[component];
    wheel.selected = std::clamp(row, 0, wheel.rows - 1);
}

int PickerView::selectedRow(int component)
{
    loadIfNeeded();
    if (component < 0 || component >= static_cast<int>(wheels_.size()))
        return -1;
    return wheels_[component].selected;
}

bool PickerView::userSelectRow(int row, int component)
{
    if (numberOfRows(component) == 0)
        return false;
    // The delegate may close the sheet that holds this picker.
    auto protect = weak_from_this().lock();
    selectRow(row, component, true);
    // Read back after clamping, so the delegate hears the row actually selected: row 10 on a 4-row
    // wheel reports 3.
    int selected = wheels_[component].selected;
    if (auto delegate = delegate_.lock())
        delegate->didSelectRow(*this, selected, component);
    return true;
}

std::string PickerView::titleForRow(int row, int component)
{
    // numberOfRows both loads the wheels and bounds the row.
    if (row < 0 || row >= numberOfRows(component))
        return {};
    auto delegate = delegate_.lock();
    if (!delegate)
        return {};
    // A row view takes precedence over titleForRow: its text is its own if it is a Label, else the
    // first Label among its descendants, else empty.
    if (auto view = delegate->viewForRow(*this, row, component, nullptr)) {
        if (auto label = std::dynamic_pointer_cast<Label>(view))
            return label->text();
        for (auto& inner : view->allDescendants()) {
            if (auto label = std::dynamic_pointer_cast<Label>(inner))
                return label->text();
        }
        return {};
    }
    return delegate->titleForRow(*this, row, component);
}

std::vector<std::string> PickerView::titlesForComponent(int component)
{
    std::vector<std::string> titles;
    int rows = numberOfRows(component);
    for (int row = 0; row < rows; ++row)
        titles.push_back(titleForRow(row, component));
    return titles;
}

double PickerView::widthForComponent(int component)
{
    // The delegate's answer wins; the delegate's default is the same even split used here without
    // a delegate.
    if (auto delegate = delegate_.lock())
        return delegate->widthForComponent(*this, component);
    int components = numberOfComponents();
    return components > 0 ? width() / components : 0;
}

double PickerView::rowHeightForComponent(int component)
{
    if (auto delegate = delegate_.lock())
        return delegate->rowHeightForComponent(*this, component);
    return kDefaultRowHeight;
}

void PickerView::layoutSubviews()
{
    // The wheels are read when the picker is first shown.
    loadIfNeeded();
}

void PickerView::draw(Canvas& canvas) const
{
    // A wheel's counts and titles load on first use, as the phone's picker
    // asks its data source when it is first shown; reading them does not
    // change what the picker selects.
    auto& picker = const_cast<PickerView&>(*this);
    int components = picker.numberOfComponents();
    double x = 0;
    double middle = height() / 2;
    // The wheels turn inside the picker: rows beyond its edges do not show
    // (over a toolbar above it, say).
    canvas.save();
    canvas.clip({ 0, 0, width(), height() });
    auto delegate = delegate_.lock();
    for (int component = 0; component < components; ++component) {
        double columnWidth = picker.widthForComponent(component);
        double rowHeight = picker.rowHeightForComponent(component);
        int rows = picker.numberOfRows(component);
        int selected = picker.selectedRow(component);
        // Rows reachable from the middle to an edge, rounded up: height 216 and row height 32 give
        // middle 108 and reach 4, so rows selected-4 to selected+4 are drawn, the outer ones cut
        // by the clip.
        int reach = static_cast<int>(std::ceil(middle / rowHeight));
        for (int offset = -reach; offset <= reach; ++offset) {
            int row = selected + offset;
            // A wheel without rows has selected -1 and rows 0, so every row fails here and it
            // draws nothing.
            if (row < 0 || row >= rows)
                continue;
            // The selected row is centred on the middle: with middle 108 and row height 32 its box
            // starts at y 92.
            Rect box { x, middle - rowHeight / 2 + offset * rowHeight, columnWidth, rowHeight };
            // A row the delegate makes a view of is that view, as it drew it.
            if (auto view = delegate ? delegate->viewForRow(picker, row, component, nullptr) : nullptr) {
                view->setFrame(box);
                view->layoutIfNeeded();
                Renderer::drawTree(canvas, *view);
                continue;
            }
            // The selected row is black at 21 points, the others grey at 18, each on one line
            // truncated at the tail.
            Color color = offset == 0 ? Color::black() : Color::rgb(160, 160, 160);
            double size = offset == 0 ? 21 : 18;
            canvas.drawText(picker.titleForRow(row, component), Font::system(size), color, box,
                { TextAlignment::Center, 1, LineBreakMode::TruncatingTail });
        }
        // Columns run left to right by their own widths, whatever the picker's width.
        x += columnWidth;
    }
    canvas.restore();
    // The lines around the selected row.
    canvas.fillRect({ 0, middle - 16, width(), 0.5 }, Color::rgb(200, 199, 204));
    canvas.fillRect({ 0, middle + 16, width(), 0.5 }, Color::rgb(200, 199, 204));
}

}

namespace platform {

bool PickerView::describe(ViewDescription& out, bool& readChildren) const
{
    // The whole picker is one line with each wheel's selected title in brackets, e.g. PICKER:
    // [Red] [Small], and empty brackets for a wheel without rows.
    readChildren = false;
    out.kind = ElementKind::Picker;
    // Asking the data source for counts and titles changes nothing.
    auto& self = const_cast<PickerView&>(*this);
    std::string line = "PICKER:";
    for (int component = 0; component < self.numberOfComponents(); ++component) {
        int row = self.selectedRow(component);
        line += " [" + (row >= 0 ? self.titleForRow(row, component) : std::string()) + "]";
    }
    out.line = line;
    return true;
}

std::optional<std::string> PickerView::performTap(Point)
{
    // A tap is refused with a message naming the pick command instead.
    return std::string("is a picker: it turns with pick COLUMN ROW");
}

}
