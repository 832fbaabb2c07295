// Reaching what lies beyond the edges of lists and forms: scrolling them as
// a finger does, and pulling them beyond their ends.

#include "platform/shell/DriverParts.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

// How far beyond the end a pull drags: more than any refresh control needs.
constexpr double kPullOvershoot = 80;
// What a screen-wise scroll keeps of what showed before.
constexpr double kScrollOverlap = 20;

// Where a scroll view shows on the phone's screen: as the snapshot read
// it (less the bars and the keyboard over it), else its bounds clipped by
// the window.
Rect shownPart(const ScrollView& scroll, const ScreenSnapshot& snapshot)
{
    if (auto visible = snapshot.visibleRectOf(scroll))
        return *visible;
    return scroll.frameInWindow().intersection(snapshot.window->bounds());
}

}

namespace driving {

std::vector<std::shared_ptr<ScrollView>> scrollViewsHolding(const std::shared_ptr<View>& view)
{
    std::vector<std::shared_ptr<ScrollView>> out;
    for (auto ancestor = view ? view->superview() : nullptr; ancestor; ancestor = ancestor->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(ancestor);
        if (scroll && scroll->isScrollEnabled() && ScreenReader::scrollsUpAndDown(*scroll))
            out.push_back(scroll);
    }
    return out;
}

// An element cut at a form's edge with its middle beyond (or under a bar
// over the form) is scrolled in first, or the touch would land on whatever
// lies there instead (the button fixed under the form).
bool middleShows(const ScreenElement& element, const ScreenSnapshot& snapshot)
{
    double middle = element.frame.midY();
    for (auto& scroll : scrollViewsHolding(element.view)) {
        Rect shown = shownPart(*scroll, snapshot);
        if (shown.height() > 0 && (middle < shown.minY() || middle >= shown.maxY()))
            return false;
    }
    return true;
}

// Innermost first, so that it shows whole in the middle of each (its top at
// the top when it is taller), never past their content's ends, as a user's
// swipes bring it there.
bool scrollIntoView(const std::shared_ptr<View>& view, const ScreenSnapshot& snapshot)
{
    bool moved = false;
    for (auto& scroll : scrollViewsHolding(view)) {
        Rect shown = shownPart(*scroll, snapshot);
        Rect target = view->frameInWindow();
        if (shown.height() <= 0 || (target.minY() >= shown.minY() && target.maxY() <= shown.maxY()))
            continue;
        double shift = target.height() > shown.height() ? target.minY() - shown.minY() : target.midY() - shown.midY();
        Point offset = scroll->contentOffset();
        double lowest = scroll->minimumContentOffset().y;
        double y = std::clamp(offset.y + shift, lowest, std::max(lowest, scroll->maximumContentOffset().y));
        if (y == offset.y)
            continue;
        scroll->setContentOffset({ offset.x, y }, false);
        moved = true;
    }
    return moved;
}

}

using namespace driving;

// What a swipe across the middle of the screen moves: the innermost list or
// form there (the front-most of those side by side) that has room to move
// up and down. When none there has, the screen's first list answers (and
// says it is at its end), else its first scroll view.
const ScrollExtent* Driver::mainScrollView(const ScreenSnapshot& snapshot) const
{
    if (!snapshot.screen || !snapshot.window || snapshot.scrollViews.empty())
        return nullptr;
    Rect shown = snapshot.screen->view()->frameInWindow().intersection(snapshot.window->bounds());
    Point middle { shown.midX(), shown.midY() };
    const ScrollExtent* chosen = nullptr;
    for (auto& extent : snapshot.scrollViews) {
        auto& scroll = *extent.scroll;
        bool hasRoom = scroll.isScrollEnabled() && scroll.maximumContentOffset().y > scroll.minimumContentOffset().y;
        if (hasRoom && extent.visible.contains(middle))
            chosen = &extent;
    }
    if (chosen)
        return chosen;
    for (auto& extent : snapshot.scrollViews) {
        if (std::dynamic_pointer_cast<TableView>(extent.scroll))
            return &extent;
    }
    return &snapshot.scrollViews.front();
}

// The screen's list, when a finger can reach it for a pull or a scroll
// (`gesture` names which in the error).
const ScrollExtent* Driver::reachableList(const ScreenSnapshot& current, const std::string& gesture, std::string& error) const
{
    auto extent = mainScrollView(current);
    if (!extent) {
        error = "the screen has no list to " + gesture;
        return nullptr;
    }
    ScreenElement element;
    element.view = extent->scroll;
    element.frame = extent->visible;
    if (auto blocker = blockedBy(current, element); !blocker.empty()) {
        error = "the " + gesture + " is blocked by " + blocker;
        return nullptr;
    }
    return extent;
}

DriverResult Driver::pull(Direction direction, Shown shown)
{
    auto current = readUnlessGiven(shown);
    std::string error;
    auto extent = reachableList(current, "pull", error);
    if (!extent)
        return DriverResult::failure(error);
    auto scroll = extent->scroll;
    double offset = scroll->contentOffset().y;
    double translation = direction == Direction::Down ? offset - scroll->minimumContentOffset().y + kPullOvershoot
                              : -(scroll->maximumContentOffset().y - offset + kPullOvershoot);
    if (!scroll->userDrag({ 0, translation }))
        return DriverResult::failure("the list does not scroll");
    return {};
}

DriverResult Driver::pullDown(Shown shown) { return pull(Direction::Down, std::move(shown)); }
DriverResult Driver::pullUp(Shown shown) { return pull(Direction::Up, std::move(shown)); }

DriverResult Driver::scroll(Direction direction, Shown shown)
{
    auto current = readUnlessGiven(shown);
    bool down = direction == Direction::Down;
    std::string error;
    auto extent = reachableList(current, "scroll", error);
    if (!extent)
        return DriverResult::failure(error);
    auto scroll = extent->scroll;
    if (!scroll->isScrollEnabled())
        return DriverResult::failure("the list does not scroll");
    // What shows of it on the phone's screen, less a little.
    double page = std::max(1.0, extent->visible.height() - kScrollOverlap);
    Point offset = scroll->contentOffset();
    double target = offset.y + (down ? page : -page);
    target = std::clamp(target, scroll->minimumContentOffset().y, std::max(scroll->minimumContentOffset().y, scroll->maximumContentOffset().y));
    if (target == offset.y)
        return DriverResult::failure(down ? "the list is at its end" : "the list is at its top");
    scroll->setContentOffset({ offset.x, target }, false);
    return {};
}

DriverResult Driver::scrollTo(const Query& query, Shown shown)
{
    auto current = readUnlessGiven(shown);
    std::string note;
    auto found = locate(current, query, Purpose::Any, note);
    if (!found.ok()) {
        if (found.error.rfind("no view", 0) == 0)
            return DriverResult::failure("no row of the list shows " + query.describe());
        return DriverResult::failure(found.error);
    }
    return {};
}

DriverResult Driver::dragAt(Point where, Point translation)
{
    auto current = ScreenReader::read();
    if (!current.window)
        return DriverResult::failure("no window is shown");
    for (auto view = current.window->hitTest(where); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        if (!scroll->userDrag(translation))
            return DriverResult::failure("the list does not scroll");
        return {};
    }
    return DriverResult::failure("nothing there scrolls");
}

}
