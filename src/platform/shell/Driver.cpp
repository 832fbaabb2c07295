#include "platform/shell/Driver.h"

#include "platform/foundation/Text.h"

#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// How far beyond the end a pull drags: more than any refresh control needs.
constexpr double kPullOvershoot = 80;
// What a screen-wise scroll keeps of what showed before.
constexpr double kScrollOverlap = 20;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string withoutSpaces(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// Texts match when they read the same: blanks around them, and blanks that
// only spread a title out ("登    录"), do not count.
bool sameText(const std::string& a, const std::string& b)
{
    auto left = ScreenReader::trimmed(a);
    auto right = ScreenReader::trimmed(b);
    return left == right || (!right.empty() && withoutSpaces(left) == withoutSpaces(right));
}

bool isTextInput(const ScreenElement& element)
{
    return element.kind == ElementKind::Field || element.kind == ElementKind::TextArea;
}

// A picture's caption answers a text query only when no text on screen
// does: a label that says the same wins over a picture that means it.
bool matches(const ScreenElement& element, const Query& query, Driver::Purpose purpose, bool byCaption = false)
{
    if (purpose == Driver::Purpose::Type && !isTextInput(element))
        return false;
    if (byCaption)
        return query.by == Query::By::Text && !element.caption.empty() && sameText(element.caption, query.value);
    switch (query.by) {
    case Query::By::Text:
        if (std::any_of(element.texts.begin(), element.texts.end(), [&](auto& text) { return sameText(text, query.value); }))
            return true;
        return isTextInput(element) && purpose == Driver::Purpose::Type && !element.placeholder.empty() && sameText(element.placeholder, query.value);
    case Query::By::Placeholder:
        return isTextInput(element) && !element.placeholder.empty() && sameText(element.placeholder, query.value);
    case Query::By::Image:
        return !element.imageName.empty() && element.imageName == query.value;
    case Query::By::Type:
        return element.view && element.view->typeName() == query.value;
    }
    return false;
}

bool hasOwnTapTarget(const ScreenElement& child, const ScreenElement& row);
Point centerOf(Rect rect, const Window& window);

void collectMatches(const ScreenElement& element, const Query& query, Driver::Purpose purpose, std::vector<ScreenElement>& out,
    bool byCaption)
{
    if (element.children.empty()) {
        if (matches(element, query, purpose, byCaption))
            out.push_back(element);
        return;
    }
    // A row: a control in it is a target of its own; anything passive in it
    // stands for the row.
    bool rowMatched = !byCaption && purpose != Driver::Purpose::Type && query.by == Query::By::Type && matches(element, query, purpose);
    for (auto& child : element.children) {
        if (!matches(child, query, purpose, byCaption))
            continue;
        if (child.isActionable() || purpose == Driver::Purpose::Type || hasOwnTapTarget(child, element))
            out.push_back(child);
        else
            rowMatched = true;
    }
    if (rowMatched && purpose != Driver::Purpose::Type)
        out.push_back(element);
}

std::vector<ScreenElement> matchesIn(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose, bool byCaption)
{
    // While an alert or a sheet is up, its buttons answer first.
    for (auto it = snapshot.overlays.rbegin(); it != snapshot.overlays.rend(); ++it) {
        if (it->kind != OverlayKind::Alert && it->kind != OverlayKind::Sheet)
            continue;
        std::vector<ScreenElement> found;
        for (auto& element : it->elements)
            collectMatches(element, query, purpose, found, byCaption);
        if (!found.empty())
            return found;
        break;
    }
    std::vector<ScreenElement> found;
    for (auto& element : snapshot.barElements)
        collectMatches(element, query, purpose, found, byCaption);
    for (auto& element : snapshot.elements)
        collectMatches(element, query, purpose, found, byCaption);
    for (auto& overlay : snapshot.overlays) {
        for (auto& element : overlay.elements)
            collectMatches(element, query, purpose, found, byCaption);
    }
    return found;
}

std::vector<ScreenElement> matchesIn(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose)
{
    auto found = matchesIn(snapshot, query, purpose, false);
    if (found.empty() && query.by == Query::By::Text && purpose != Driver::Purpose::Type)
        found = matchesIn(snapshot, query, purpose, true);
    return found;
}

bool isWithin(std::shared_ptr<View> view, const std::shared_ptr<View>& ancestor)
{
    for (; view; view = view->superview()) {
        if (view == ancestor)
            return true;
    }
    return false;
}

template<typename T>
std::shared_ptr<T> ancestorOfType(std::shared_ptr<View> view)
{
    for (; view; view = view->superview()) {
        if (auto found = std::dynamic_pointer_cast<T>(view))
            return found;
    }
    return nullptr;
}

template<typename Recognizer>
std::shared_ptr<Recognizer> recognizerOn(const View& view)
{
    if (!view.isUserInteractionEnabled())
        return nullptr;
    for (auto& recognizer : view.gestureRecognizers()) {
        if (auto found = std::dynamic_pointer_cast<Recognizer>(recognizer); found && found->isEnabled())
            return found;
    }
    return nullptr;
}

// A passive view inside a row that sits in a view with its own tap recognizer
// (a strip in a header row) is tapped there, not as the row.
bool hasOwnTapTarget(const ScreenElement& child, const ScreenElement& row)
{
    for (auto view = child.view; view && view != row.view; view = view->superview()) {
        if (recognizerOn<TapGestureRecognizer>(*view))
            return true;
    }
    // A finger on the child lands on whatever is front-most where it is
    // drawn: a control laid over it (an untitled button over a label) or a
    // view with a gesture of its own (a picture that takes a long press) is
    // its target, not the row.
    auto window = child.view ? child.view->window() : nullptr;
    if (!window || !row.view)
        return false;
    auto hit = window->hitTest(centerOf(child.frame, *window));
    bool takesItself = false;
    for (auto view = hit; view; view = view->superview()) {
        if (view == row.view)
            return takesItself;
        if (std::dynamic_pointer_cast<Control>(view) || recognizerOn<TapGestureRecognizer>(*view)
            || recognizerOn<LongPressGestureRecognizer>(*view))
            takesItself = true;
    }
    return false;
}

// Where a finger touches the element: its middle, never moved. A point off
// the window hits nothing, so a touch can never land on another view that
// happens to show at the window's edge.
Point centerOf(Rect rect, const Window&)
{
    return { rect.midX(), rect.midY() };
}

// A finger's tap on the view itself, told with the name a user knows it by.
DriverResult tapView(View& view, Point where, const std::string& name)
{
    auto outcome = view.performTap(where);
    if (!outcome)
        return DriverResult::failure(name + " cannot be tapped");
    if (!outcome->empty())
        return DriverResult::failure(name + " " + *outcome);
    return {};
}

std::vector<std::shared_ptr<View>> viewsOfType(const std::shared_ptr<View>& root, const std::function<bool(View&)>& accept)
{
    std::vector<std::shared_ptr<View>> out;
    if (!root)
        return out;
    if (accept(*root))
        out.push_back(root);
    for (auto& view : root->allDescendants()) {
        if (accept(*view))
            out.push_back(view);
    }
    return out;
}

std::string describeOverlay(const Overlay& overlay)
{
    switch (overlay.kind) {
    case OverlayKind::HUD:
        return "the HUD" + (overlay.message.empty() ? std::string() : " (" + quoted(overlay.message) + ")");
    case OverlayKind::Alert:
        return "an alert" + (overlay.title.empty() ? std::string() : " (" + quoted(overlay.title) + ")");
    case OverlayKind::Sheet:
        return "a sheet" + (overlay.title.empty() ? std::string() : " (" + quoted(overlay.title) + ")");
    case OverlayKind::PhotoPicker:
        return "the photo picker";
    case OverlayKind::Other:
        break;
    }
    return "an overlay (" + (overlay.view ? overlay.view->typeName() : std::string("?")) + ")";
}

const Overlay* frontOverlay(const ScreenSnapshot& snapshot, OverlayKind kind)
{
    for (auto it = snapshot.overlays.rbegin(); it != snapshot.overlays.rend(); ++it) {
        if (it->kind == kind)
            return &*it;
    }
    return nullptr;
}

DriverResult answer(const ScreenSnapshot& snapshot, OverlayKind kind, const std::string& button)
{
    const char* what = kind == OverlayKind::Sheet ? "sheet" : "alert";
    const Overlay* overlay = frontOverlay(snapshot, kind);
    if (!overlay)
        return DriverResult::failure(std::string("no ") + what + " is shown");
    for (auto& element : overlay->elements) {
        if (element.kind == ElementKind::OverlayButton && sameText(element.text, button)) {
            if (!element.press())
                return DriverResult::failure(std::string("the ") + what + "'s button " + quoted(button) + " did not respond");
            return {};
        }
    }
    std::string buttons;
    for (auto& title : overlay->buttons)
        buttons += (buttons.empty() ? "" : " ") + ("[" + title + "]");
    return DriverResult::failure(std::string("the ") + what + " has no button " + quoted(button) + "; its buttons: " + buttons);
}

}

Query Query::parse(const std::string& target)
{
    Query query;
    std::string text = ScreenReader::trimmed(target);
    auto hash = text.rfind(" #");
    if (hash != std::string::npos && hash + 2 < text.size()
        && std::all_of(text.begin() + static_cast<long>(hash) + 2, text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        query.index = std::stoi(text.substr(hash + 2));
        text = ScreenReader::trimmed(text.substr(0, hash));
    }
    if (text.size() > 1 && text[0] == '@') {
        query.by = By::Image;
        text = text.substr(1);
    }
    query.value = text;
    return query;
}

std::string Query::describe() const
{
    std::string out;
    switch (by) {
    case By::Text:
        out = quoted(value);
        break;
    case By::Image:
        out = quoted("@" + value);
        break;
    case By::Type:
        out = "a " + value;
        break;
    case By::Placeholder:
        out = "placeholder " + quoted(value);
        break;
    }
    if (index > 0)
        out += " #" + std::to_string(index);
    return out;
}

std::string Driver::describeCandidates(const ScreenSnapshot& snapshot)
{
    std::vector<std::string> lines { snapshot.barLine };
    for (auto& element : snapshot.elements) {
        if (!element.line.empty())
            lines.push_back(element.line);
    }
    for (auto& overlay : snapshot.overlays)
        lines.push_back(overlay.line);
    std::string out;
    for (auto& line : lines) {
        if (line.empty())
            continue;
        out += (out.empty() ? "" : ", ") + line;
    }
    return out.empty() ? "(nothing)" : out;
}

// An action reads the screen at most once before it acts, and leaves no
// reading behind it once it may have changed the screen.
class Driver::Acting {
public:
    explicit Acting(const Driver& driver)
        : driver_(driver)
    {
        ++driver_.depth_;
    }
    ~Acting()
    {
        --driver_.depth_;
        driver_.held_.reset();
    }
    Acting(const Acting&) = delete;
    Acting& operator=(const Acting&) = delete;

private:
    const Driver& driver_;
};

// A look that changes nothing: inside an action it shares the action's
// reading; on its own it keeps none.
class Driver::Reading {
public:
    explicit Reading(const Driver& driver)
        : driver_(driver)
        , outermost_(driver.depth_ == 0 && !driver.held_)
    {
        ++driver_.depth_;
    }
    ~Reading()
    {
        --driver_.depth_;
        if (outermost_)
            driver_.held_.reset();
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    const Driver& driver_;
    bool outermost_;
};

const ScreenSnapshot& Driver::screen() const
{
    if (!held_)
        held_ = ScreenReader::read();
    return *held_;
}

ScreenSnapshot Driver::snapshot() const
{
    Reading reading(*this);
    return screen();
}

std::vector<ScreenElement> Driver::findAll(const Query& query, Purpose purpose) const
{
    Reading reading(*this);
    return matchesIn(screen(), query, purpose);
}

FoundElement Driver::find(const Query& query, Purpose purpose) const
{
    return findCounting(query, purpose, nullptr);
}

namespace {

bool hasContentBeyondEdges(const ScreenSnapshot& snapshot)
{
    return std::any_of(snapshot.scrollViews.begin(), snapshot.scrollViews.end(),
        [](auto& extent) { return extent.above > 0 || extent.below > 0; });
}

bool sameOffscreenRow(const ScreenElement& a, const ScreenElement& b)
{
    return a.offscreenRow && a.offscreenIn == b.offscreenIn && a.offscreenRow == b.offscreenRow;
}

// Where a scroll view shows on the phone's screen: its bounds, clipped by
// the window.
Rect shownPart(const ScrollView& scroll, const Window& window) { return scroll.frameInWindow().intersection(window.bounds()); }

// The scroll views a user can move up and down that hold `view`, innermost
// first.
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

// Whether the middle of the element, where a finger lands, shows in every
// scroll view that holds it: an element cut at a form's edge with its
// middle beyond is scrolled in first, or the touch would land on whatever
// lies there instead (a button fixed under the form).
bool middleShows(const ScreenElement& element, const Window& window)
{
    double middle = element.frame.midY();
    for (auto& scroll : scrollViewsHolding(element.view)) {
        Rect shown = shownPart(*scroll, window);
        if (shown.height() > 0 && (middle < shown.minY() || middle >= shown.maxY()))
            return false;
    }
    return true;
}

// Moves the scroll views that hold `view`, innermost first, so that it
// shows whole in the middle of each (its top at the top when it is taller),
// never past their content's ends, as a user's swipes bring it there.
// Returns whether any moved.
bool scrollIntoView(const std::shared_ptr<View>& view, const Window& window)
{
    bool moved = false;
    for (auto& scroll : scrollViewsHolding(view)) {
        Rect shown = shownPart(*scroll, window);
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

// What shows answers first: "TEXT" names the one view on screen that shows
// it. Only when none does, or for "TEXT #N" (which counts over the whole
// content of lists and forms, so that a script's numbering does not depend
// on how far they scrolled), is the content beyond their edges read too.
// `rankInRow` tells, for a match in a row read without a cell, which of the
// row's matches it is.
FoundElement Driver::findCounting(const Query& query, Purpose purpose, int* rankInRow) const
{
    Reading reading(*this);
    const auto& current = screen();
    if (!current.window)
        return { {}, "no window is shown" };
    auto found = matchesIn(current, query, purpose);
    if ((found.empty() || query.index > 0) && hasContentBeyondEdges(current))
        found = matchesIn(ScreenReader::withWholeContent(current), query, purpose);
    const char* what = purpose == Purpose::Type ? "text input" : "view";
    auto chosen = [&](std::size_t index) -> FoundElement {
        if (rankInRow) {
            *rankInRow = 0;
            for (std::size_t i = 0; i < index; ++i)
                *rankInRow += sameOffscreenRow(found[i], found[index]) ? 1 : 0;
        }
        return { found[index], {} };
    };
    if (query.index > 0) {
        if (static_cast<std::size_t>(query.index) <= found.size())
            return chosen(static_cast<std::size_t>(query.index) - 1);
        return { {}, "no " + std::string(what) + " #" + std::to_string(query.index) + " shows " + Query { query.by, query.value, 0 }.describe()
                + " (" + std::to_string(found.size()) + " do); on screen: " + describeCandidates(current) };
    }
    if (found.size() == 1)
        return chosen(0);
    if (found.empty())
        return { {}, "no " + std::string(what) + " shows " + query.describe() + "; on screen: " + describeCandidates(current) };
    std::string list;
    for (auto& element : found)
        list += (list.empty() ? "" : ", ") + (element.line.empty() ? element.text : element.line);
    return { {}, query.describe() + " matches " + std::to_string(found.size()) + " views: " + list + "; add #N to pick one" };
}

// The target of an action: when it lies beyond the edges of a list or a
// form (or its middle does, where a finger lands), it is scrolled into the
// middle of the view first (as a user swipes to it), and the target is then
// the same element, now on screen, where a finger can touch it.
FoundElement Driver::locate(const Query& query, Purpose purpose, std::string& note)
{
    int rank = 0;
    auto found = findCounting(query, purpose, &rank);
    if (!found.ok())
        return found;
    if (!found.element.offscreenRow)
        return bringIntoView(query, purpose, std::move(found), note);
    auto table = std::static_pointer_cast<TableView>(found.element.offscreenIn);
    auto row = *found.element.offscreenRow;
    table->scrollToRow(row, TableViewScrollPosition::Middle, false);
    held_.reset();
    const auto& now = screen();
    auto cell = table->cellForRow(row);
    std::vector<ScreenElement> inRow;
    if (cell) {
        for (auto& element : matchesIn(now, query, purpose)) {
            if (isWithin(element.view, cell))
                inRow.push_back(element);
        }
    }
    std::string name = Query { query.by, query.value, 0 }.describe();
    if (static_cast<std::size_t>(rank) >= inRow.size()) {
        std::string why = !cell ? "the list would not show the row" : "once scrolled into view it lies under another view";
        return { {}, name + " is in a row of the list that cannot be brought on screen: " + why };
    }
    note = "scrolled the list to show " + name;
    return { inRow[static_cast<std::size_t>(rank)], {} };
}

// An element that has a view of its own wherever it lies (a field of a
// form, a list's section header, a row cut at the edge) is found again by
// that view once it shows.
FoundElement Driver::bringIntoView(const Query& query, Purpose purpose, FoundElement found, std::string& note)
{
    const auto& current = screen();
    auto view = found.element.view;
    if (!view || !current.window || (!found.element.offscreenIn && middleShows(found.element, *current.window)))
        return found;
    std::string name = Query { query.by, query.value, 0 }.describe();
    if (!scrollIntoView(view, *current.window)) {
        if (!found.element.offscreenIn)
            return found;
        return { {}, name + " lies beyond the edges of a view that cannot be scrolled to it" };
    }
    held_.reset();
    for (auto& element : matchesIn(screen(), query, purpose)) {
        if (element.view == view && !element.offscreenIn) {
            note = "scrolled the list to show " + name;
            return { element, {} };
        }
    }
    return { {}, name + " cannot be brought on screen: once scrolled into view it lies under another view" };
}

std::string Driver::blockedBy(const ScreenSnapshot& snapshot, const ScreenElement& element) const
{
    if (!snapshot.window)
        return {};
    auto target = element.view;
    if (!target && element.kind == ElementKind::BarItem)
        target = snapshot.bar;
    auto targetTop = snapshot.window->topLevelViewOf(target);
    if (!targetTop)
        return {};
    auto hit = snapshot.window->hitTest(centerOf(element.frame, *snapshot.window));
    auto hitTop = snapshot.window->topLevelViewOf(hit);
    if (!hitTop || hitTop == targetTop)
        return {};
    const auto& subviews = snapshot.window->subviews();
    auto hitIndex = std::find(subviews.begin(), subviews.end(), hitTop);
    auto targetIndex = std::find(subviews.begin(), subviews.end(), targetTop);
    if (hitIndex <= targetIndex)
        return {};
    for (auto& overlay : snapshot.overlays) {
        if (overlay.view == hitTop)
            return describeOverlay(overlay);
    }
    return "a " + hitTop->typeName();
}

DriverResult Driver::tap(const Query& query)
{
    Acting acting(*this);
    std::string note;
    auto found = locate(query, Purpose::Tap, note);
    if (!found.ok())
        return DriverResult::failure(found.error);
    if (found.element.kind == ElementKind::Segments) {
        auto blocker = blockedBy(screen(), found.element);
        if (!blocker.empty())
            return DriverResult::failure("the tap on " + query.describe() + " is blocked by " + blocker);
        auto segments = std::static_pointer_cast<SegmentedControl>(found.element.view);
        if (!segments->isEnabled())
            return DriverResult::failure(query.describe() + " is disabled");
        for (int i = 0; i < segments->numberOfSegments(); ++i) {
            if (sameText(segments->titleForSegment(i), query.value)) {
                segments->userSelectSegment(i);
                return {};
            }
        }
    }
    auto result = tap(found.element);
    if (!result.ok() && result.error.rfind("the tap", 0) != 0)
        result.error = quoted(ScreenReader::trimmed(query.value)) + ": " + result.error;
    if (result.ok() && result.note.empty())
        result.note = note;
    return result;
}

DriverResult Driver::tap(const ScreenElement& element)
{
    Acting acting(*this);
    const auto& current = screen();
    std::string name = element.line.empty() ? quoted(element.text) : element.line;
    if (element.press) {
        if (!element.press())
            return DriverResult::failure(name + " did not respond");
        return {};
    }
    if (auto blocker = blockedBy(current, element); !blocker.empty())
        return DriverResult::failure("the tap on " + name + " is blocked by " + blocker);

    // A finger lands on whatever is front-most where the element is drawn:
    // a view laid over it (a clear button over a field) takes the touch, and
    // a control that takes no touches passes it to what lies beneath.
    switch (element.kind) {
    case ElementKind::Field:
    case ElementKind::Button:
    case ElementKind::Control:
    case ElementKind::Image:
    case ElementKind::TextArea:
        if (element.view && current.window) {
            Point where = centerOf(element.frame, *current.window);
            auto hit = current.window->hitTest(where);
            if (hit && !isWithin(hit, element.view)
                && current.window->topLevelViewOf(hit) == current.window->topLevelViewOf(element.view))
                return activate(hit, where);
        }
        break;
    default:
        break;
    }

    switch (element.kind) {
    case ElementKind::BackButton: {
        auto bar = std::dynamic_pointer_cast<NavigationBar>(element.view);
        if (!bar || !bar->tapBackButton())
            return DriverResult::failure("the back button did not respond");
        return {};
    }
    case ElementKind::BarItem: {
        if (!element.barItem->isEnabled())
            return DriverResult::failure(name + " is disabled");
        if (auto control = std::dynamic_pointer_cast<Control>(element.barItem->customView()); control && !control->isEnabled())
            return DriverResult::failure(name + " is disabled");
        if (!element.barItem->performAction())
            return DriverResult::failure(name + " does nothing");
        return {};
    }
    default:
        break;
    }
    // What takes a touch itself (a control, a field, a row) acts; anything
    // passive passes the tap on below.
    if (element.view && element.isActionable() && element.kind != ElementKind::Image)
        return tapView(*element.view, centerOf(element.frame, *current.window), name);
    if (!element.view)
        return DriverResult::failure(name + " cannot be tapped");
    Point where = centerOf(element.frame, *current.window);
    // A passive view passes the tap to whatever takes touches under it.
    auto start = element.view;
    if (!element.isActionable()) {
        auto hit = current.window->hitTest(where);
        if (hit && current.window->topLevelViewOf(hit) == current.window->topLevelViewOf(element.view))
            start = hit;
    }
    return activate(start, where);
}

DriverResult Driver::activate(const std::shared_ptr<View>& start, Point where)
{
    for (auto view = start; view && !dynamic_cast<Window*>(view.get()); view = view->superview()) {
        if (auto outcome = view->performTap(where)) {
            if (!outcome->empty())
                return DriverResult::failure("the " + view->typeName() + " " + *outcome);
            return {};
        }
        if (view->viewController())
            break;
    }
    start->touchesBegan();
    return {};
}

DriverResult Driver::tapBackground()
{
    Acting acting(*this);
    const auto& current = screen();
    if (!current.screen)
        return DriverResult::failure("no screen is shown");
    auto view = current.screen->view();
    ScreenElement background;
    background.view = view;
    background.frame = view->frameInWindow();
    if (auto blocker = blockedBy(current, background); !blocker.empty())
        return DriverResult::failure("the tap on the screen is blocked by " + blocker);
    view->touchesBegan();
    return {};
}

DriverResult Driver::longPress(const Query& query)
{
    Acting acting(*this);
    std::string note;
    auto found = locate(query, Purpose::Any, note);
    if (!found.ok())
        return DriverResult::failure(found.error);
    const auto& current = screen();
    if (auto blocker = blockedBy(current, found.element); !blocker.empty())
        return DriverResult::failure("the long press on " + query.describe() + " is blocked by " + blocker);
    if (!found.element.view)
        return DriverResult::failure(query.describe() + " takes no long press");
    Point where = centerOf(found.element.frame, *current.window);
    std::vector<std::shared_ptr<View>> starts { found.element.view };
    if (auto hit = current.window->hitTest(where))
        starts.push_back(hit);
    for (auto& start : starts) {
        for (auto view = start; view && !dynamic_cast<Window*>(view.get()); view = view->superview()) {
            auto recognizer = recognizerOn<LongPressGestureRecognizer>(*view);
            if (!recognizer || !takesTouches(*view))
                continue;
            Point local = view->convertPointFrom(where, nullptr);
            recognizer->simulate(GestureState::Began, local);
            recognizer->simulate(GestureState::Ended, local);
            return {};
        }
    }
    return DriverResult::failure("nothing under " + query.describe() + " responds to a long press");
}

// Typing over a text selects it all and types: the first character replaces
// the old text in one edit (so the input never passes through empty), the
// rest follow one by one as on a keyboard.
template<typename Input>
bool replaceTyping(Input& input, const std::string& value)
{
    if (value.empty())
        return input.length() == 0 || input.userReplace({ 0, input.length() }, "");
    auto first = utf8Substring(value, 0, 1);
    if (!input.userReplace({ 0, input.length() }, first))
        return false;
    auto rest = value.substr(first.size());
    return rest.empty() || input.userTypes(rest);
}

DriverResult Driver::type(const Query& query, const std::string& value)
{
    Acting acting(*this);
    std::string scrolled;
    auto found = locate(query, Purpose::Type, scrolled);
    if (!found.ok())
        return DriverResult::failure(found.error);
    const auto& current = screen();
    if (auto blocker = blockedBy(current, found.element); !blocker.empty())
        return DriverResult::failure("typing into " + query.describe() + " is blocked by " + blocker);
    DriverResult result;
    bool accepted = true;
    // A user types only what the keyboard has keys for, and a full field
    // takes no more: such a value is refused whole, before anything is
    // typed, rather than typed with characters quietly lost.
    auto unkeyable = [&](const std::string& missing) {
        return DriverResult::failure("the keyboard of " + query.describe() + " has no key for \"" + missing + "\"; nothing was typed");
    };
    if (auto field = std::dynamic_pointer_cast<TextField>(found.element.view)) {
        if (!field->isEnabled())
            return DriverResult::failure(query.describe() + " is disabled");
        if (auto missing = field->keysMissing(value); !missing.empty())
            return unkeyable(missing);
        if (auto most = field->maximumLength(); most && utf8Length(value) > *most)
            return DriverResult::failure(query.describe() + " takes at most " + std::to_string(*most) + " characters; nothing was typed");
        if (!field->isFirstResponder() && !field->becomeFirstResponder())
            return DriverResult::failure(query.describe() + " would not start editing");
        accepted = replaceTyping(*field, value);
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(found.element.view)) {
        if (auto missing = textView->keysMissing(value); !missing.empty())
            return unkeyable(missing);
        if (!textView->isFirstResponder() && !textView->becomeFirstResponder())
            return DriverResult::failure(query.describe() + " would not start editing");
        accepted = replaceTyping(*textView, value);
    } else {
        return DriverResult::failure(query.describe() + " is not a text input");
    }
    if (!accepted)
        result.note = query.describe() + " refused part of the typing";
    else
        result.note = scrolled;
    return result;
}

DriverResult Driver::endEditing()
{
    Acting acting(*this);
    const auto& current = screen();
    if (!current.window || !current.window->firstResponder())
        return DriverResult::failure("nothing is being edited");
    current.window->endEditing(true);
    return {};
}

DriverResult Driver::returnKey()
{
    Acting acting(*this);
    auto responder = View::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        field->userReturns();
        return {};
    }
    if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) {
        textView->userTypes("\n");
        return {};
    }
    return DriverResult::failure("nothing is being edited");
}

DriverResult Driver::back()
{
    Acting acting(*this);
    const auto& current = screen();
    if (!current.screen)
        return DriverResult::failure("no screen is shown");
    // A user goes back only by what the screen shows for it: the bar's back
    // button or the item at its left (a back arrow of the screen's own).
    // The app offers no swipe back, so a screen showing neither keeps the
    // user where they are.
    std::shared_ptr<BarButtonItem> left;
    if (current.bar && !current.bar->showsBackButton()) {
        for (auto& element : current.barElements) {
            if (element.kind == ElementKind::BarItem && element.barItem
                && std::find(current.screen->navigationItem().leftBarButtonItems().begin(),
                       current.screen->navigationItem().leftBarButtonItems().end(), element.barItem)
                    != current.screen->navigationItem().leftBarButtonItems().end()) {
                left = element.barItem;
                break;
            }
        }
    }
    if (current.bar) {
        ScreenElement barElement;
        barElement.view = current.bar;
        barElement.frame = current.bar->frameInWindow();
        barElement.frame.size.width = 60;
        if (auto blocker = blockedBy(current, barElement); !blocker.empty())
            return DriverResult::failure("going back is blocked by " + blocker);
    }
    if (!current.bar || (!current.bar->showsBackButton() && !left))
        return DriverResult::failure("this screen shows no way back (no back button at the top left)");
    if (current.bar->showsBackButton()) {
        current.bar->tapBackButton();
        return {};
    }
    if (!left->isEnabled())
        return DriverResult::failure("the back item is disabled");
    if (!left->performAction())
        return DriverResult::failure("the left bar item does nothing");
    return {};
}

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
const ScrollExtent* Driver::reachableList(const std::string& gesture, std::string& error)
{
    const auto& current = screen();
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

DriverResult Driver::pull(bool down)
{
    Acting acting(*this);
    std::string error;
    auto extent = reachableList("pull", error);
    if (!extent)
        return DriverResult::failure(error);
    auto scroll = extent->scroll;
    double offset = scroll->contentOffset().y;
    double translation = down ? offset - scroll->minimumContentOffset().y + kPullOvershoot
                              : -(scroll->maximumContentOffset().y - offset + kPullOvershoot);
    if (!scroll->userDrag({ 0, translation }))
        return DriverResult::failure("the list does not scroll");
    return {};
}

DriverResult Driver::scroll(bool down)
{
    Acting acting(*this);
    std::string error;
    auto extent = reachableList("scroll", error);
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

DriverResult Driver::scrollTo(const Query& query)
{
    Acting acting(*this);
    std::string note;
    auto found = locate(query, Purpose::Any, note);
    if (!found.ok()) {
        if (found.error.rfind("no view", 0) == 0)
            return DriverResult::failure("no row of the list shows " + query.describe());
        return DriverResult::failure(found.error);
    }
    return {};
}

DriverResult Driver::pullDown() { return pull(true); }
DriverResult Driver::pullUp() { return pull(false); }

DriverResult Driver::swipe(const Query& query)
{
    Acting acting(*this);
    std::string note;
    auto found = locate(query, Purpose::Any, note);
    if (!found.ok())
        return DriverResult::failure(found.error);
    auto cell = ancestorOfType<TableViewCell>(found.element.view);
    auto table = ancestorOfType<TableView>(cell ? cell->superview() : nullptr);
    auto indexPath = table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath)
        return DriverResult::failure(query.describe() + " is not in a table row");
    if (auto blocker = blockedBy(screen(), found.element); !blocker.empty())
        return DriverResult::failure("the swipe on " + query.describe() + " is blocked by " + blocker);
    if (!table->userSwipeToDelete(*indexPath))
        return DriverResult::failure("the row of " + query.describe() + " cannot be deleted");
    return { {}, note };
}

DriverResult Driver::confirmDelete()
{
    Acting acting(*this);
    const auto& current = screen();
    if (!current.screen)
        return DriverResult::failure("no screen is shown");
    auto tables = viewsOfType(current.screen->view(), [](View& view) {
        auto* table = dynamic_cast<TableView*>(&view);
        return table && table->deleteConfirmationIndexPath().has_value();
    });
    if (tables.empty())
        return DriverResult::failure("no row shows a delete button");
    if (!std::static_pointer_cast<TableView>(tables.front())->userConfirmDelete())
        return DriverResult::failure("the delete button did not respond");
    return {};
}

DriverResult Driver::swipeToDelete(const Query& query)
{
    Acting acting(*this);
    auto result = swipe(query);
    if (!result.ok())
        return result;
    auto confirmed = confirmDelete();
    if (confirmed.ok())
        confirmed.note = result.note;
    return confirmed;
}

DriverResult Driver::pick(int column, int row)
{
    Acting acting(*this);
    const auto& current = screen();
    std::shared_ptr<PickerView> picker;
    for (auto it = current.overlays.rbegin(); it != current.overlays.rend() && !picker; ++it) {
        for (auto& element : it->elements) {
            if (element.kind == ElementKind::Picker) {
                picker = std::static_pointer_cast<PickerView>(element.view);
                break;
            }
        }
    }
    for (auto& element : current.elements) {
        if (picker)
            break;
        if (element.kind == ElementKind::Picker)
            picker = std::static_pointer_cast<PickerView>(element.view);
    }
    if (!picker)
        return DriverResult::failure("no picker is shown");
    int columns = picker->numberOfComponents();
    if (column < 0 || column >= columns)
        return DriverResult::failure("the picker has " + std::to_string(columns) + " columns, no column " + std::to_string(column));
    int rows = picker->numberOfRows(column);
    if (row < 0 || row >= rows)
        return DriverResult::failure("column " + std::to_string(column) + " has " + std::to_string(rows) + " rows, no row " + std::to_string(row));
    if (!picker->userSelectRow(row, column))
        return DriverResult::failure("the picker did not turn");
    return {};
}

DriverResult Driver::answerAlert(const std::string& button)
{
    Acting acting(*this);
    return answer(screen(), OverlayKind::Alert, button);
}
DriverResult Driver::answerSheet(const std::string& button)
{
    Acting acting(*this);
    return answer(screen(), OverlayKind::Sheet, button);
}

DriverResult Driver::pickPhoto(std::shared_ptr<Image> image)
{
    Acting acting(*this);
    auto picker = ImagePickerController::current();
    if (!picker)
        return DriverResult::failure("no photo picker is shown");
    if (!image)
        return DriverResult::failure("no picture to pick");
    if (!picker->finishPicking(std::move(image)))
        return DriverResult::failure("the photo picker did not take the picture");
    return {};
}

DriverResult Driver::cancelPhoto()
{
    Acting acting(*this);
    auto picker = ImagePickerController::current();
    if (!picker)
        return DriverResult::failure("no photo picker is shown");
    if (!picker->cancel())
        return DriverResult::failure("the photo picker did not cancel");
    return {};
}

void Driver::wait(double seconds)
{
    Acting acting(*this);
    RunLoop::main().advance(seconds);
}

DriverResult Driver::settle()
{
    Acting acting(*this);
    if (!RunLoop::main().settle())
        return DriverResult::failure("transfers still in flight after 30 s");
    return {};
}

DriverResult Driver::tapAt(Point where)
{
    Acting acting(*this);
    const auto& current = screen();
    if (!current.window)
        return DriverResult::failure("no window is shown");
    auto hit = current.window->hitTest(where);
    if (!hit)
        return DriverResult::failure("nothing there takes a touch");
    // The bar draws its back button and its plain items itself: a finger
    // on one of them is a tap on that item.
    if (std::dynamic_pointer_cast<NavigationBar>(hit)) {
        for (auto& element : current.barElements) {
            if ((element.kind == ElementKind::BackButton || element.kind == ElementKind::BarItem) && element.frame.contains(where))
                return tap(element);
        }
    }
    if (auto view = std::dynamic_pointer_cast<TextView>(hit); view && view->isEditable()) {
        if (!view->becomeFirstResponder())
            return DriverResult::failure("the text view would not start editing");
        return {};
    }
    return activate(hit, where);
}

DriverResult Driver::longPressAt(Point where)
{
    Acting acting(*this);
    const auto& current = screen();
    if (!current.window)
        return DriverResult::failure("no window is shown");
    for (auto view = current.window->hitTest(where); view && !dynamic_cast<Window*>(view.get()); view = view->superview()) {
        auto recognizer = recognizerOn<LongPressGestureRecognizer>(*view);
        if (!recognizer || !takesTouches(*view))
            continue;
        Point local = view->convertPointFrom(where, nullptr);
        recognizer->simulate(GestureState::Began, local);
        recognizer->simulate(GestureState::Ended, local);
        return {};
    }
    return DriverResult::failure("nothing there responds to a long press");
}

DriverResult Driver::dragAt(Point where, Point translation)
{
    Acting acting(*this);
    const auto& current = screen();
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

DriverResult Driver::typeKeys(const std::string& text)
{
    Acting acting(*this);
    auto responder = View::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        if (!field->userTypes(text))
            return DriverResult::failure("the field refused \"" + text + "\"");
        return {};
    }
    if (auto view = std::dynamic_pointer_cast<TextView>(responder)) {
        if (!view->userTypes(text))
            return DriverResult::failure("the text view refused \"" + text + "\"");
        return {};
    }
    return DriverResult::failure("no field is being edited");
}

DriverResult Driver::deleteBackward()
{
    Acting acting(*this);
    auto responder = View::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        field->userDeletesBackward();
        return {};
    }
    if (auto view = std::dynamic_pointer_cast<TextView>(responder)) {
        if (view->length() > 0)
            view->userReplace({ view->length() - 1, 1 }, "");
        return {};
    }
    return DriverResult::failure("no field is being edited");
}

}
