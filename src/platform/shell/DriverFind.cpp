// Finding what a query names: on the screen as read, else over the whole
// content of its lists and forms, and bringing it where a finger reaches it.

#include "platform/shell/DriverParts.h"

#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {

namespace driving {

namespace {

bool equalWithoutSpaces(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (true) {
        while (i < a.size() && a[i] == ' ')
            ++i;
        while (j < b.size() && b[j] == ' ')
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i++] != b[j++])
            return false;
    }
}

bool isTextInput(const ScreenElement& element)
{
    return element.kind == ElementKind::Field || element.kind == ElementKind::TextArea;
}

bool matchesText(const std::string& text, const Query& query) { return sameText(text, query.value); }

bool matches(const ScreenElement& element, const Query& query, Driver::Purpose purpose, bool byCaption)
{
    if (purpose == Driver::Purpose::Type && !isTextInput(element))
        return false;
    if (byCaption)
        return query.by == Query::By::Text && !element.caption.empty() && matchesText(element.caption, query);
    switch (query.by) {
    case Query::By::Text:
        if (std::any_of(element.texts.begin(), element.texts.end(), [&](auto& text) { return matchesText(text, query); }))
            return true;
        return isTextInput(element) && purpose == Driver::Purpose::Type && !element.placeholder.empty() && matchesText(element.placeholder, query);
    case Query::By::Image:
        return !element.imageName.empty() && element.imageName == query.value;
    case Query::By::Type:
        return element.view && element.view->typeName() == query.value;
    }
    return false;
}

// A passive view inside a row that sits in a view with its own tap
// recognizer (a strip in a header row) is tapped there, not as the row.
bool hasOwnTapTarget(const ScreenElement& child, const ScreenElement& row)
{
    for (auto view = child.view; view && view != row.view; view = view->superview()) {
        if (recognizerOn<TapGestureRecognizer>(*view))
            return true;
    }
    // A finger on the child lands on whatever is front-most where it is
    // drawn: a control laid over it (an untitled button over a label) or a
    // view with a gesture of its own (a picture that takes a long press) is
    // its target, not the row. A row read beyond its list's edges lies
    // where no finger reaches.
    auto window = child.view && !child.offscreenIn ? child.view->window() : nullptr;
    if (!window || !row.view)
        return false;
    auto hit = window->hitTest(child.touchPoint());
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

// A match on one of the places a view picks by text (a segment) is the
// view touched at that place.
ScreenElement atPart(const ScreenElement& element, const Query& query)
{
    if (query.by != Query::By::Text || !element.view)
        return element;
    for (auto& part : element.parts) {
        if (!matchesText(part.text, query))
            continue;
        ScreenElement touched = element;
        Rect where = element.view->convertRect(part.frame, nullptr);
        touched.shown = element.shown == Rect {} ? where : where.intersection(element.shown);
        return touched;
    }
    return element;
}

// Whether a row shows the text a row-scoped query names.
bool rowShows(const ScreenElement& row, const std::string& text)
{
    return std::any_of(row.children.begin(), row.children.end(), [&](const ScreenElement& child) {
        return std::any_of(child.texts.begin(), child.texts.end(), [&](auto& shown) { return sameText(shown, text); });
    });
}

void collectMatches(const ScreenElement& element, const Query& query, Driver::Purpose purpose, std::vector<ScreenElement>& out, bool byCaption)
{
    if (!query.inRow.empty() && (element.children.empty() || !rowShows(element, query.inRow)))
        return;
    if (element.children.empty()) {
        if (matches(element, query, purpose, byCaption))
            out.push_back(atPart(element, query));
        return;
    }
    // A row: a control in it is a target of its own; anything passive in it
    // stands for the row, touched where that shows.
    bool rowMatched = !byCaption && purpose != Driver::Purpose::Type && query.by == Query::By::Type && matches(element, query, purpose, false);
    const ScreenElement* touchedAt = nullptr;
    for (auto& child : element.children) {
        if (!matches(child, query, purpose, byCaption))
            continue;
        // A part of a row that lies beyond the edge is itself the target,
        // to be scrolled in before the finger lands on its row.
        bool cutOff = child.offscreenIn && !element.offscreenIn;
        if (child.isActionable() || purpose == Driver::Purpose::Type || cutOff || hasOwnTapTarget(child, element)) {
            out.push_back(atPart(child, query));
        } else {
            if (!rowMatched)
                touchedAt = &child;
            rowMatched = true;
        }
    }
    if (!rowMatched || purpose == Driver::Purpose::Type)
        return;
    out.push_back(element);
    if (touchedAt)
        out.back().shown = touchedAt->shown;
}

// Whether `text` holds `wanted` somewhere, blanks in either left out: a
// quick test that rules out what cannot read as `wanted`, without a copy.
bool holdsIgnoringSpaces(std::string_view text, std::string_view wanted)
{
    auto next = [](std::string_view s, std::size_t i) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        return i;
    };
    if (next(wanted, 0) == wanted.size())
        return true;
    for (std::size_t start = next(text, 0); start < text.size(); start = next(text, start + 1)) {
        std::size_t i = start;
        std::size_t j = next(wanted, 0);
        while (i < text.size() && j < wanted.size() && text[i] == wanted[j]) {
            i = next(text, i + 1);
            j = next(wanted, j + 1);
        }
        if (j == wanted.size())
            return true;
    }
    return false;
}

// Whether anything shown in `view` holds the text: a row that holds none
// cannot match, and is not read into an element.
bool mayShowText(const View& view, std::string_view wanted)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return false;
    auto own = view.visibleText();
    if (holdsIgnoringSpaces(own, wanted))
        return true;
    // A kind of view that reads as a text without telling it as its visible
    // text (a custom cell's drawing) is read as the screen reads it.
    if (own.empty()) {
        ViewDescription description;
        bool readChildren = true;
        if (view.describe(description, readChildren) && holdsIgnoringSpaces(description.text, wanted))
            return true;
    }
    return std::any_of(view.subviews().begin(), view.subviews().end(), [&](auto& child) { return mayShowText(*child, wanted); });
}

bool sameOffscreenRow(const ScreenElement& a, const ScreenElement& b)
{
    return a.offscreenRow && a.offscreenIn == b.offscreenIn && a.offscreenRow == b.offscreenRow;
}

void addMatches(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose, bool whole, bool byCaption, Matches& found)
{
    std::vector<ScreenElement> inElement;
    auto take = [&](const ScreenElement& element) {
        inElement.clear();
        collectMatches(element, query, purpose, inElement, byCaption);
        if (!inElement.empty())
            found.add(std::move(inElement));
        return !found.enough();
    };
    // While an alert or a sheet is up, its buttons answer first.
    for (auto it = snapshot.overlays.rbegin(); it != snapshot.overlays.rend(); ++it) {
        if (it->kind != OverlayKind::Alert && it->kind != OverlayKind::Sheet)
            continue;
        for (auto& element : it->elements)
            take(element);
        if (found.count > 0)
            return;
        break;
    }
    for (auto& element : snapshot.barElements)
        take(element);
    if (whole) {
        // Rows beyond the edges are many: one that holds no such text is
        // not read into an element at all.
        std::function<bool(const View&)> mayShow;
        std::function<bool(std::string_view)> mayHold;
        auto wanted = ScreenReader::trimmedView(query.value);
        if (query.by == Query::By::Text && !byCaption) {
            mayShow = [wanted](const View& cell) { return mayShowText(cell, wanted); };
            mayHold = [wanted](std::string_view text) { return holdsIgnoringSpaces(text, wanted); };
        }
        ScreenReader::forEachWholeContent(snapshot, take, mayShow, mayHold);
    } else {
        for (auto& element : snapshot.elements)
            take(element);
    }
    for (auto& overlay : snapshot.overlays) {
        for (auto& element : overlay.elements)
            take(element);
    }
}

// A picture's caption answers a text query only when no text does.
Matches matchesFrom(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose, bool whole, Matches found)
{
    addMatches(snapshot, query, purpose, whole, false, found);
    if (found.count == 0 && query.by == Query::By::Text && purpose != Driver::Purpose::Type)
        addMatches(snapshot, query, purpose, whole, true, found);
    return found;
}

}

void Matches::add(std::vector<ScreenElement> found)
{
    for (auto& element : found) {
        runInRow_ = last_ && sameOffscreenRow(*last_, element) ? runInRow_ + 1 : 0;
        ++count;
        if (wanted > 0 ? count == static_cast<std::size_t>(wanted) : count == 1) {
            chosen = element;
            chosenRankInRow = runInRow_;
        }
        if (listed.size() < listing)
            listed.push_back(element);
        // Only what the next match's rank needs is kept of this one.
        if (element.offscreenRow) {
            element.children.clear();
            last_ = std::move(element);
        } else {
            last_.reset();
        }
    }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool sameText(const std::string& a, const std::string& b)
{
    auto left = ScreenReader::trimmedView(a);
    auto right = ScreenReader::trimmedView(b);
    return left == right || (!right.empty() && equalWithoutSpaces(left, right));
}

Matches matchesIn(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose, bool whole)
{
    return matchesFrom(snapshot, query, purpose, whole, Matches(query.index));
}

std::vector<ScreenElement> allMatchesIn(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose)
{
    return matchesFrom(snapshot, query, purpose, false, Matches(0, Matches::kEvery)).listed;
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

}

using namespace driving;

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
    }
    if (index > 0)
        out += " #" + std::to_string(index);
    if (!inRow.empty())
        out += " in the row of " + quoted(inRow);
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

ScreenSnapshot Driver::snapshot() const { return ScreenReader::read(); }

std::vector<ScreenElement> Driver::findAll(const Query& query, Purpose purpose) const
{
    return allMatchesIn(ScreenReader::read(), query, purpose);
}

FoundElement Driver::find(const Query& query, Purpose purpose) const
{
    return findCounting(ScreenReader::read(), query, purpose, nullptr);
}

namespace {

bool hasContentBeyondEdges(const ScreenSnapshot& snapshot)
{
    return std::any_of(snapshot.scrollViews.begin(), snapshot.scrollViews.end(),
        [](auto& extent) { return extent.above > 0 || extent.below > 0; });
}

}

// What shows answers first: "TEXT" names the one view on screen that shows
// it. Only when none does, or for "TEXT #N" (which counts over the whole
// content of lists and forms, so that a script's numbering does not depend
// on how far they scrolled), is the content beyond their edges read too,
// a row at a time. `rankInRow` tells, for a match in a row read without a
// cell, which of the row's matches it is.
FoundElement Driver::findCounting(const ScreenSnapshot& current, const Query& query, Purpose purpose, int* rankInRow) const
{
    if (!current.window)
        return { {}, "no window is shown" };
    auto found = matchesIn(current, query, purpose);
    if ((found.count == 0 || query.index > 0) && hasContentBeyondEdges(current))
        found = matchesIn(current, query, purpose, true);
    const char* what = purpose == Purpose::Type ? "text input" : "view";
    if (found.chosen && (query.index > 0 || found.count == 1)) {
        if (rankInRow)
            *rankInRow = found.chosenRankInRow;
        return { std::move(*found.chosen), {} };
    }
    if (query.index > 0)
        return { {}, "no " + std::string(what) + " #" + std::to_string(query.index) + " shows " + Query { query.by, query.value, 0, query.inRow }.describe()
                + " (" + std::to_string(found.count) + " do); on screen: " + describeCandidates(current) };
    if (found.count == 0)
        return { {}, "no " + std::string(what) + " shows " + query.describe() + "; on screen: " + describeCandidates(current) };
    std::string list;
    for (auto& element : found.listed)
        list += (list.empty() ? "" : ", ") + (element.line.empty() ? element.text : element.line);
    if (found.count > found.listed.size())
        list += " and " + std::to_string(found.count - found.listed.size()) + " more";
    return { {}, query.describe() + " matches " + std::to_string(found.count) + " views: " + list + "; add #N to pick one" };
}

// The target of an action: when it lies beyond the edges of a list or a
// form (or its middle does, where a finger lands), it is scrolled into the
// middle of what shows of the view first (as a user swipes to it), and the
// target is then the same element, now on screen, where a finger can touch
// it.
FoundElement Driver::locate(ScreenSnapshot& current, const Query& query, Purpose purpose, std::string& note)
{
    auto found = reach(current, query, purpose, note);
    // What the keyboard alone hides, a user reaches by putting the keyboard
    // away first, with a tap on the screen's background.
    if (found.ok() || !Keyboard::isVisible() || matchesIn(ScreenReader::readPastKeyboard(), query, purpose).count == 0)
        return found;
    auto away = tapBackgroundOn(current);
    current = ScreenReader::read();
    if (!away.ok() || Keyboard::isVisible())
        return found;
    std::string scrolled;
    auto again = reach(current, query, purpose, scrolled);
    if (!again.ok())
        return again;
    note = "put the keyboard away to reach " + Query { query.by, query.value, 0, query.inRow }.describe();
    if (!scrolled.empty())
        note += "; " + scrolled;
    return again;
}

FoundElement Driver::reach(ScreenSnapshot& current, const Query& query, Purpose purpose, std::string& note)
{
    int rank = 0;
    auto found = findCounting(current, query, purpose, &rank);
    if (!found.ok())
        return found;
    if (!found.element.offscreenRow)
        return bringIntoView(current, query, purpose, std::move(found), note);
    auto table = std::static_pointer_cast<TableView>(found.element.offscreenIn);
    auto row = *found.element.offscreenRow;
    table->scrollToRow(row, TableViewScrollPosition::Middle, false);
    current = ScreenReader::read();
    std::string name = Query { query.by, query.value, 0, query.inRow }.describe();
    auto cell = table->cellForRow(row);
    // The row now has a cell; what shows of it may still lie under a bar
    // over the list, which the list's scrolling brings out.
    if (cell && scrollIntoView(cell, current))
        current = ScreenReader::read();
    std::vector<ScreenElement> inRow;
    if (cell) {
        for (auto& element : allMatchesIn(current, query, purpose)) {
            if (element.view && element.view->isDescendantOf(cell.get()))
                inRow.push_back(element);
        }
    }
    if (static_cast<std::size_t>(rank) >= inRow.size()) {
        std::string why = !cell ? "the list would not show the row" : "once scrolled into view it lies under another view";
        return { {}, name + " is in a row of the list that cannot be brought on screen: " + why };
    }
    note = "scrolled the list to show " + name;
    return { inRow[static_cast<std::size_t>(rank)], {} };
}

// An element that has a view of its own wherever it lies (a field of a
// form, a list's section header, a row cut at the edge, the part of a row
// that a bar hides) is found again by that view once it shows: the element
// itself, or the row that holds it.
FoundElement Driver::bringIntoView(ScreenSnapshot& current, const Query& query, Purpose purpose, FoundElement found, std::string& note)
{
    auto view = found.element.view;
    if (!view || !current.window || (!found.element.offscreenIn && middleShows(found.element, current)))
        return found;
    std::string name = Query { query.by, query.value, 0, query.inRow }.describe();
    if (!scrollIntoView(view, current)) {
        if (!found.element.offscreenIn)
            return found;
        return { {}, name + " lies beyond the edges of a view that cannot be scrolled to it" };
    }
    current = ScreenReader::read();
    for (auto& element : allMatchesIn(current, query, purpose)) {
        if (element.offscreenIn)
            continue;
        if (element.view == view || (!element.children.empty() && view->isDescendantOf(element.view.get()))) {
            note = "scrolled the list to show " + name;
            return { element, {} };
        }
    }
    return { {}, name + " cannot be brought on screen: once scrolled into view it lies under another view" };
}

}
