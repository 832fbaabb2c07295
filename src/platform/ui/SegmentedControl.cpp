/*
 * Holds the segment titles together with a parallel list of per-segment enabled flags, plus a
 * selected index, a momentary flag and title attributes keyed by control state. Inserting and
 * removing segments keep both lists the same length and shift the selected index so that it stays
 * on the same segment. Finger input enters through performTap or userSelectSegment, which check
 * the enabled flags before they change the selection and send ValueChanged. Drawing, hit testing
 * and describe all take segment rectangles from segmentFrame, so taps land on the segments as they
 * are drawn.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ViewDescription.h"

#include <algorithm>

namespace platform {

SegmentedControl::SegmentedControl(std::vector<std::string> items)
    : titles_(std::move(items))
    , segmentEnabled_(titles_.size(), true)
{
}

std::string SegmentedControl::titleForSegment(int segment) const
{
    // Out-of-range indexes, kNoSegment included, give an empty title instead of failing.
    return isValid(segment) ? titles_[segment] : std::string {};
}

void SegmentedControl::insertSegment(const std::string& title, int index, bool)
{
    // An index past either end is pulled to the nearest end: with 3 segments, -5 inserts at 0 and
    // 9 inserts at 3, which appends.
    int at = std::clamp(index, 0, numberOfSegments());
    titles_.insert(titles_.begin() + at, title);
    segmentEnabled_.insert(segmentEnabled_.begin() + at, true);
    // The selection stays on the same segment: with segment 2 selected, an insert at 1 makes it 3.
    // kNoSegment (-1) is below any insert position, so it stays unselected.
    if (selected_ >= at)
        ++selected_;
}

void SegmentedControl::removeSegment(int segment, bool)
{
    if (!isValid(segment))
        return;
    titles_.erase(titles_.begin() + segment);
    segmentEnabled_.erase(segmentEnabled_.begin() + segment);
    // Removing the selected segment clears the selection; removing one before it shifts the index
    // down by one.
    if (selected_ == segment)
        selected_ = kNoSegment;
    else if (selected_ > segment)
        --selected_;
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    return isValid(segment) && segmentEnabled_[segment];
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (isValid(segment))
        segmentEnabled_[segment] = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // Any other value, negative or past the end, leaves the selection as it was.
    if (index == kNoSegment || isValid(index))
        selected_ = index;
}

void SegmentedControl::setTitleTextAttributes(TextAttributes attributes, ControlState state)
{
    titleAttributes_[state] = attributes;
}

TextAttributes SegmentedControl::titleTextAttributes(ControlState state) const
{
    // A state with no attributes of its own uses Normal's, and with neither set the result is
    // default-constructed attributes.
    auto found = titleAttributes_.find(state);
    if (found == titleAttributes_.end())
        found = titleAttributes_.find(ControlState::Normal);
    return found == titleAttributes_.end() ? TextAttributes {} : found->second;
}

bool SegmentedControl::userSelectSegment(int segment)
{
    if (!isEnabled() || !isEnabledForSegment(segment))
        return false;
    // A momentary control sends the event without changing selected_, so every tap fires and the
    // index never moves.
    if (momentary_) {
        sendActions(ControlEvent::ValueChanged);
        return true;
    }
    // Choosing the already selected segment succeeds but sends no event.
    if (segment == selected_)
        return true;
    selected_ = segment;
    sendActions(ControlEvent::ValueChanged);
    return true;
}

bool SegmentedControl::userSelectSegment(const std::string& title)
{
    // With duplicate titles, the first segment that has the title is chosen.
    auto found = std::find(titles_.begin(), titles_.end(), title);
    if (found == titles_.end())
        return false;
    return userSelectSegment(static_cast<int>(found - titles_.begin()));
}

std::string SegmentedControl::visibleText() const
{
    std::string text;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        if (i > 0)
            text += " | ";
        text += titles_[i];
    }
    return text;
}

void SegmentedControl::draw(Canvas& canvas) const
{
    int count = numberOfSegments();
    if (count == 0)
        return;
    Color tint = tintColor();
    for (int i = 0; i < count; ++i) {
        Rect box = segmentFrame(i);
        bool selected = i == selectedSegmentIndex();
        if (selected)
            canvas.fillRect(box, tint);
        // Every segment after the first draws a 1-point divider centred on its left edge.
        if (i > 0)
            canvas.fillRect({ box.x() - 0.5, box.y(), 1, box.height() }, tint);
        auto attributes = titleTextAttributes(selected ? ControlState::Selected : ControlState::Normal);
        // A colour set in the attributes wins; otherwise the selected segment's title is white on
        // its tint fill and the others use the tint.
        Color color = attributes.color.value_or(selected ? Color::white() : tint);
        // A disabled control or segment keeps its colour but at 40% of its alpha.
        if (!isEnabled() || !isEnabledForSegment(i))
            color.alpha *= 0.4;
        canvas.drawText(titleForSegment(i), attributes.font.value_or(Font::system(13)), color, box,
            { TextAlignment::Center, 1, LineBreakMode::TruncatingTail });
    }
    canvas.strokeRect({ 0, 0, width(), height() }, tint, 1, 4);
}

}

namespace platform {

Rect SegmentedControl::segmentFrame(int segment) const
{
    if (!isValid(segment))
        return {};
    // The segments share the bounds inset by half a point on each side: at width 201 with 4
    // segments, each is 50 wide and segment 1 starts at x 50.5.
    Rect area { 0.5, 0.5, width() - 1, height() - 1 };
    double each = area.width() / numberOfSegments();
    return { area.x() + segment * each, area.y(), each, area.height() };
}

std::optional<std::string> SegmentedControl::performTap(Point where)
{
    if (!isEnabled())
        return std::string("is disabled");
    if (!takesTouches(*this))
        return std::string("does not take touches");
    // where is converted into the control's own coordinates before it is compared with segment
    // frames.
    Point local = convertPointFrom(where, nullptr);
    for (int i = 0; i < numberOfSegments(); ++i) {
        // The last segment's range reaches one point past its right edge, so a tap on the outer
        // border still picks it.
        Rect box = segmentFrame(i);
        // The hairlines between segments belong to the segment on the left.
        if (local.x >= box.minX() - 0.5 && local.x < box.maxX() + (i + 1 == numberOfSegments() ? 1 : 0)) {
            if (!userSelectSegment(i))
                return std::string("has segment \"" + titleForSegment(i) + "\" disabled");
            // An empty string reports success; the other strings describe why the tap did nothing.
            return std::string();
        }
    }
    return std::string("has no segment there");
}

bool SegmentedControl::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Segments;
    std::string inner;
    for (int i = 0; i < numberOfSegments(); ++i) {
        auto title = titleForSegment(i);
        out.texts.push_back(title);
        out.parts.push_back({ title, segmentFrame(i) });
        out.text += (i ? " " : "") + title;
        // For titles A, B and C with B selected, line becomes "(A|*B*|C)", plus " (disabled)" when
        // the control is off, while text becomes "A B C".
        inner += (i ? "|" : "") + (i == selectedSegmentIndex() ? "*" + title + "*" : title);
    }
    out.line = "(" + inner + (isEnabled() ? "" : " (disabled)") + ")";
    return true;
}

}
