// Finding what shows: the views of a tree as they describe themselves, less
// what covers them.

#include "platform/shell/ReaderParts.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewDescription.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::reader {

namespace {

// Height of one band in which covers are filed: a cover from y 100 to 300 lands in bands 1 through
// 4, since 100/64 floors to 1 and 300/64 to 4.
constexpr double kBand = 64;
// A cover whose last band lies more than this many past its first is not filed but tested against
// every element.
constexpr long long kMaxBands = 4096;
// The drawing order of what stands over the whole tree.
constexpr std::size_t kInFront = static_cast<std::size_t>(-1);

// Floors rather than truncates, so y = -10 falls in band -1, not in band 0.
long long bandOf(double y) { return static_cast<long long>(std::floor(y / kBand)); }

// A span with no length counts as the point it sits on (see overlaps).
bool within(double a0, double a1, double b0, double b1)
{
    if (a0 == a1)
        return a0 >= b0 && a0 < b1;
    return a0 >= b0 && a1 <= b1;
}

// True when inner lies wholly inside outer on both axes; this is how a cover hides an element
// outright.
bool contains(const Rect& outer, const Rect& inner)
{
    return within(inner.minX(), inner.maxX(), outer.minX(), outer.maxX()) && within(inner.minY(), inner.maxY(), outer.minY(), outer.maxY());
}

bool meets(const Rect& a, const Rect& b)
{
    return overlaps(a.minX(), a.maxX(), b.minX(), b.maxX()) && overlaps(a.minY(), a.maxY(), b.minY(), b.maxY());
}

}

// Empty parts are skipped with their separator: {"a", "", "b"} joined by " | " gives "a | b".
std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string out;
    for (auto& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

bool overlaps(double a0, double a1, double b0, double b1)
{
    if (a0 == a1)
        return a0 >= b0 && a0 < b1;
    // Half-open spans: 0..10 and 10..20 do not meet, since touching edges share no point.
    return a0 < b1 && b0 < a1;
}

void sortReadingOrder(std::vector<ScreenElement>& elements)
{
    // Sorted through their indices: an element is large (its texts, a row's
    // children), so each moves only once.
    std::vector<std::size_t> order(elements.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    auto frame = [&](std::size_t i) -> const Rect& { return elements[i].frame; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (frame(a).y() != frame(b).y())
            return frame(a).y() < frame(b).y();
        return frame(a).x() < frame(b).x();
    });
    std::size_t start = 0;
    while (start < order.size()) {
        const Rect anchor = frame(order[start]);
        // A line takes each following element whose top is above this limit, which is at least 1
        // past the anchor's top: an anchor at y 100 with height 40 gives 120, so y 115 joins the
        // line and y 120 starts the next.
        double limit = anchor.y() + std::max(anchor.height() / 2, 1.0);
        std::size_t end = start + 1;
        while (end < order.size() && frame(order[end]).y() < limit)
            ++end;
        // Within a line only left to right counts, so an element a little lower but further left
        // reads first.
        std::stable_sort(order.begin() + static_cast<long>(start), order.begin() + static_cast<long>(end),
            [&](std::size_t a, std::size_t b) { return frame(a).x() < frame(b).x(); });
        start = end;
    }
    std::vector<ScreenElement> sorted;
    sorted.reserve(elements.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(elements[i]));
    elements = std::move(sorted);
}

void compose(ScreenElement& group)
{
    auto& children = group.children;
    // An image with no line of its own is named only when no child has text, so a caption with its
    // icon reads as the caption.
    bool hasText = std::any_of(children.begin(), children.end(), [](auto& child) { return !child.text.empty(); });
    std::vector<std::string> lines;
    group.texts.clear();
    for (auto& child : children) {
        if (child.kind == ElementKind::Image && child.line.empty() && !hasText)
            child.line = describeImage(child.imageName);
        lines.push_back(child.line);
        for (auto& text : child.texts)
            group.texts.push_back(text);
    }
    group.text = joined(group.texts, " ");
    // Each child's line joins after a leading dash; empty lines leave no empty slot.
    group.line = "- " + joined(lines, " | ");
}

void markOffscreen(ScreenElement& element, const std::shared_ptr<ScrollView>& scroll, std::optional<IndexPath> row)
{
    element.offscreenIn = scroll;
    element.offscreenRow = row;
    // With no drawing order, clip() leaves the element as it is and never tests it against a
    // cover.
    element.drawn.reset();
    for (auto& child : element.children)
        markOffscreen(child, scroll, row);
}

Collector::Collector(bool imagesAlwaysRead, Mode mode)
    : imagesAlwaysRead_(imagesAlwaysRead)
    , mode_(mode)
{
}

void Collector::addFrontCover(const View* view, Rect frame)
{
    if (frame.isEmpty())
        return;
    // Filed among the wide covers so every element meets it, and given kInFront, larger than any
    // drawing order, so it lies in front of every view.
    wideCovers_.push_back(covers_.size());
    covers_.push_back({ view, frame, kInFront });
}

std::vector<ScreenElement> Collector::gather(const std::shared_ptr<View>& root)
{
    std::vector<ScreenElement> out;
    visit(root, out);
    return out;
}

std::vector<ScreenElement> Collector::collect(const std::shared_ptr<View>& root)
{
    auto out = gather(root);
    clip(out);
    sortReadingOrder(out);
    return out;
}

std::optional<ScreenElement> Collector::collectRow(const std::shared_ptr<View>& cell)
{
    std::vector<ScreenElement> out;
    addGroup(cell, ElementKind::Row, 0, out);
    if (out.empty())
        return std::nullopt;
    // addGroup pushes any cells nested in this one first and the row last, so back() is the row;
    // nested cells are dropped.
    return std::move(out.back());
}

bool Collector::isOnScreen(const View& view) const
{
    return mode_ == Mode::Offscreen || ScreenReader::isOnScreen(view);
}

// Gives the view its place in the drawing order, and files it as a cover
// when it is opaque.
std::size_t Collector::noteDrawn(const std::shared_ptr<View>& view)
{
    // Every visited view takes the next number, opaque or not, so a parent comes before its
    // subviews and a later sibling after an earlier one.
    auto order = drawn_++;
    if (mode_ == Mode::Offscreen)
        return order;
    auto colour = view->backgroundColor();
    // Only a view nearly opaque in both its background and itself, and on screen, hides what lies
    // behind it.
    if (colour.alpha < 0.99 || view->alpha() < 0.99 || !ScreenReader::isOnScreen(*view))
        return order;
    auto frame = view->frameInWindow();
    if (frame.isEmpty())
        return order;
    auto index = covers_.size();
    covers_.push_back({ view.get(), frame, order });
    auto first = bandOf(frame.minY());
    auto last = bandOf(frame.maxY());
    // A frame without finite edges, or spanning more than kMaxBands bands, is tested against every
    // element instead of being filed.
    if (!std::isfinite(frame.minY()) || !std::isfinite(frame.maxY()) || last - first > kMaxBands) {
        wideCovers_.push_back(index);
        return order;
    }
    for (auto band = first; band <= last; ++band)
        bands_[band].push_back(index);
    return order;
}

template<typename Visit>
void Collector::forCoversAcross(Rect area, const Visit& visit) const
{
    for (auto index : wideCovers_)
        visit(covers_[index]);
    if (bands_.empty() || !std::isfinite(area.minY()) || !std::isfinite(area.maxY()))
        return;
    auto first = bandOf(area.minY());
    auto last = bandOf(area.maxY());
    // An area too tall to walk band by band meets every cover; front covers are skipped here,
    // having been met in the loop above.
    if (last - first > kMaxBands) {
        for (auto& cover : covers_) {
            if (cover.order != kInFront)
                visit(cover);
        }
        return;
    }
    // A cover filed in several of the bands is met once per band; meeting
    // it again changes nothing.
    for (auto band = first; band <= last; ++band) {
        if (auto found = bands_.find(band); found != bands_.end()) {
            for (auto index : found->second)
                visit(covers_[index]);
        }
    }
}

std::optional<Rect> Collector::uncovered(const View* view, Rect area, std::size_t order) const
{
    // With no cover, or an area without a finite top, the area shows whole.
    if (covers_.empty() || !std::isfinite(area.minY()))
        return area;
    Rect shown = area;
    bool hidden = false;
    // Trimming by one cover can bring the rest under another (a bar over
    // the top, then a panel over what remains), so a second look settles it.
    for (int pass = 0; pass < 2 && !hidden; ++pass) {
        forCoversAcross(shown, [&](const Cover& cover) {
            // Only a view drawn later lies in front of this one; an equal order is the view
            // itself.
            if (hidden || cover.order <= order)
                return;
            bool whole = contains(cover.frame, shown);
            if (!whole && !meets(cover.frame, shown))
                return;
            // The rectangle tests come before the walks up the tree, which
            // are the costly part: a view never covers what it holds, nor
            // what holds it (a list's rows do not cover the list).
            if (view && cover.view && (view->isDescendantOf(cover.view) || cover.view->isDescendantOf(view)))
                return;
            if (whole) {
                hidden = true;
                return;
            }
            // A cover that does not span the area's whole width trims nothing: a panel over the
            // middle of a row leaves the row whole.
            if (cover.frame.minX() > shown.minX() || cover.frame.maxX() < shown.maxX())
                return;
            // Area y 0..100 with a full-width cover y -50..30 gives y 30..100; a cover y 80..150
            // gives y 0..80; a cover y 40..60 touches neither edge and trims nothing.
            if (cover.frame.minY() <= shown.minY())
                shown = { shown.x(), cover.frame.maxY(), shown.width(), shown.maxY() - cover.frame.maxY() };
            else if (cover.frame.maxY() >= shown.maxY())
                shown.size.height = cover.frame.minY() - shown.minY();
        });
    }
    if (hidden)
        return std::nullopt;
    return shown;
}

void Collector::clip(std::vector<ScreenElement>& elements) const
{
    if (covers_.empty())
        return;
    std::erase_if(elements, [this](ScreenElement& element) {
        // Elements without a drawing order, such as those marked offscreen, are kept untouched.
        if (!element.drawn)
            return false;
        auto shown = uncovered(element.view.get(), element.shown, *element.drawn);
        if (!shown)
            return true;
        element.shown = *shown;
        return dropChildren(element, [this](ScreenElement& child) {
            if (!child.drawn)
                return false;
            auto part = uncovered(child.view.get(), child.shown, *child.drawn);
            if (part)
                child.shown = *part;
            return !part;
        });
    });
}

void Collector::visit(const std::shared_ptr<View>& view, std::vector<ScreenElement>& out)
{
    // A hidden or nearly transparent view is skipped with its whole subtree and takes no drawing
    // order.
    if (!view || view->isHidden() || view->alpha() < 0.01)
        return;
    auto order = noteDrawn(view);
    // Scroll views are noted only when reading on screen, and only those on screen, with the
    // drawing order uncovered() needs for them.
    if (mode_ == Mode::OnScreen) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && ScreenReader::isOnScreen(*view))
            scrollViews_.push_back({ scroll, order });
    }
    bool descend = true;
    auto element = describe(view, descend);
    // A row or item becomes one grouped element; its subtree is walked by addGroup, not here.
    if (element && (element->kind == ElementKind::Row || element->kind == ElementKind::Item)) {
        addGroup(view, element->kind, order, out);
        return;
    }
    // A view off the screen gives no element, but its subviews are still walked unless describe
    // cleared descend.
    if (element && isOnScreen(*view)) {
        element->drawn = order;
        out.push_back(std::move(*element));
    }
    if (!descend)
        return;
    for (auto& child : view->subviews())
        visit(child, out);
}

void Collector::addGroup(const std::shared_ptr<View>& cell, ElementKind kind, std::size_t order, std::vector<ScreenElement>& out)
{
    if (!isOnScreen(*cell))
        return;
    ScreenElement group;
    group.kind = kind;
    group.view = cell;
    group.drawn = order;
    group.frame = cell->frameInWindow();
    group.shown = group.frame;
    std::vector<ScreenElement> children;
    for (auto& child : cell->subviews())
        visit(child, children);
    // A cell inside a cell (a collection in a table row) is an element of
    // its own, not part of the outer row.
    for (auto it = children.begin(); it != children.end();) {
        // Nested cells go to out ahead of the row that holds them.
        if (it->kind == ElementKind::Row || it->kind == ElementKind::Item) {
            out.push_back(std::move(*it));
            it = children.erase(it);
        } else {
            ++it;
        }
    }
    sortReadingOrder(children);
    group.children = std::move(children);
    compose(group);
    out.push_back(std::move(group));
}

std::optional<ScreenElement> Collector::describe(const std::shared_ptr<View>& view, bool& descend) const
{
    ScreenElement element;
    element.imagesAlwaysRead = imagesAlwaysRead_;
    if (!view->describe(element, descend))
        return std::nullopt;
    // These are set after describe, replacing whatever it put there; shown starts as the full
    // frame.
    element.view = view;
    element.frame = view->frameInWindow();
    element.shown = element.frame;
    return element;
}

}
