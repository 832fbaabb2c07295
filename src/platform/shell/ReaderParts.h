#pragma once
// The screen reader's own parts, shared by its files: the collector that
// walks a view tree into elements and takes away what covers them, and the
// helpers that order and join elements. Not for use outside the reader.

#include "platform/shell/ScreenReader.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class NavigationBar;
class ViewController;
}

namespace platform::reader {

std::string joined(const std::vector<std::string>& parts, const std::string& separator);
// Whether two spans meet; a zero-width span counts as the point it sits on,
// so an element a layout forgot to size is still read where it is.
bool overlaps(double a0, double a1, double b0, double b1);
// Sorts elements into reading order: lines top to bottom, each line left
// to right (tops within the upper half of a line's first element count as
// that line).
void sortReadingOrder(std::vector<ScreenElement>& elements);
// A row reads as its elements, joined.
void compose(ScreenElement& group);
// Drops the children of `group` that `drop` picks and reads the row again
// from those left; true when none is left, so the row goes too.
template <class Predicate>
bool dropChildren(ScreenElement& group, Predicate drop)
{
    auto before = group.children.size();
    std::erase_if(group.children, drop);
    if (group.children.size() == before)
        return false;
    if (group.children.empty())
        return true;
    compose(group);
    return false;
}
// Marks an element (and its children) as lying beyond the edges of
// `scroll`, and for a row read without a cell, which row it is.
void markOffscreen(ScreenElement& element, const std::shared_ptr<ScrollView>& scroll, std::optional<IndexPath> row);

// What lies over the screen: the HUD (null view for one that has none), an
// alert, a sheet or the photo picker (none for any other view), anything
// else over the window; and the navigation bar's elements and its line.
Overlay readHUD(std::shared_ptr<View> view);
std::optional<Overlay> readDialog(const std::shared_ptr<View>& view);
Overlay readOther(const std::shared_ptr<View>& view);
std::vector<ScreenElement> readBar(NavigationBar& bar, ViewController& screen, std::string& line);

// Walks a view tree into elements as each view describes itself. What lies
// in front of an element hides it: an opaque view drawn later (a panel over
// a list, a bar over a list's bottom) and whatever stands over the whole
// tree (the navigation bar, the keyboard). An element wholly under such a
// view is not read; one partly under it keeps the part that shows, when
// the cover spans it across (a bar over its bottom or its top).
class Collector {
public:
    enum class Mode {
        // Views read where they lie on the screen.
        OnScreen,
        // A row's cell read where its row lies beyond its list's edges:
        // nothing covers it and it need not be on the screen.
        Offscreen,
    };

    explicit Collector(bool imagesAlwaysRead, Mode mode = Mode::OnScreen);

    // Something over the whole tree (in window coordinates).
    void addFrontCover(const View* view, Rect frame);

    // The elements of the tree under `root` as they are drawn (back to
    // front), nothing covered taken away yet.
    std::vector<ScreenElement> gather(const std::shared_ptr<View>& root);
    // The same in reading order, what covers them taken away.
    std::vector<ScreenElement> collect(const std::shared_ptr<View>& root);
    // A row's cell read alone (one cell reused for row after row).
    std::optional<ScreenElement> collectRow(const std::shared_ptr<View>& cell);

    struct Scroll {
        std::shared_ptr<ScrollView> view;
        std::size_t drawn;
    };
    // The scroll views met on the way, outer ones before those they hold.
    const std::vector<Scroll>& scrollViews() const { return scrollViews_; }

    // What shows of `area` of `view` (drawn at `order`) once what lies in
    // front of it is taken away; none when it is wholly hidden.
    std::optional<Rect> uncovered(const View* view, Rect area, std::size_t order) const;
    // Takes away what covers the elements: those wholly hidden go, cut
    // ones keep what shows (a row the elements of it that show).
    void clip(std::vector<ScreenElement>& elements) const;

private:
    struct Cover {
        const View* view;
        Rect frame;
        std::size_t order;
    };

    std::size_t noteDrawn(const std::shared_ptr<View>& view);
    void visit(const std::shared_ptr<View>& view, std::vector<ScreenElement>& out);
    void addGroup(const std::shared_ptr<View>& cell, ElementKind kind, std::size_t order, std::vector<ScreenElement>& out);
    std::optional<ScreenElement> describe(const std::shared_ptr<View>& view, bool& descend) const;
    bool isOnScreen(const View& view) const;
    template<typename Visit>
    void forCoversAcross(Rect area, const Visit& visit) const;

    bool imagesAlwaysRead_;
    Mode mode_;
    std::vector<Scroll> scrollViews_;
    std::size_t drawn_ = 0;
    std::vector<Cover> covers_;
    // Covers are filed by the horizontal bands of the window they span, so
    // an element is only tested against the few covers across it (the
    // cells beside it in a long list), never against every row.
    std::unordered_map<long long, std::vector<std::size_t>> bands_;
    // Covers spanning too many bands to file (a huge scroll content), and
    // those over the whole tree: tested against every element.
    std::vector<std::size_t> wideCovers_;
};

}
