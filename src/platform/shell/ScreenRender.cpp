// Printing what shows, and walking the whole content of lists and forms in
// reading order without keeping it.

#include "platform/shell/ReaderParts.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace platform {

using namespace reader;

namespace {

// Text from outside (the server's notices, names, messages) is printed with
// its control characters written out, so that it can neither move the
// terminal nor break a line of its own into the transcript.
std::string printable(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    for (unsigned char c : line) {
        switch (c) {
        case '\n':
            out += '\n';
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The marks the shell starts its own lines with. A text that starts with
// one is printed behind a backslash, so that a notice reading "HUD: ..."
// can never pass for the shell's line.
// A text also must not pass for a button, a field or a picture.
bool startsWithMark(const std::string& line, bool alsoElementMarks)
{
    static const char* const marks[] = { "HUD:", "ALERT:", "SHEET:", "PHOTO:", "OVERLAY:", "PICKER:", "MAP:", "WEB:", "NOTICE:", "OPENED:",
        "PAY:", "note:", "error:", "> ", "- ", "(", "\\", "commands:" };
    static const char* const elementMarks[] = { "[", "{", "@" };
    for (const char* mark : marks) {
        if (line.rfind(mark, 0) == 0)
            return true;
    }
    if (alsoElementMarks) {
        for (const char* mark : elementMarks) {
            if (line.rfind(mark, 0) == 0)
                return true;
        }
    }
    return false;
}

enum class Guard { None, ShellMarks, AllMarks };

// A line as printed, ending in a line break. A text of several lines (a
// label's "网络请求失败\n请检查您的网络") prints as several, and none of the
// lines after the first may start with a mark either.
std::string printedLine(const std::string& line, Guard first)
{
    auto shown = printable(line);
    std::string out;
    std::size_t start = 0;
    Guard guard = first;
    while (true) {
        auto end = shown.find('\n', start);
        auto part = shown.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (guard != Guard::None && startsWithMark(part, guard == Guard::AllMarks))
            out += "\\";
        out += part + "\n";
        if (end == std::string::npos)
            return out;
        start = end + 1;
        guard = Guard::AllMarks;
    }
}

std::string printedElement(const ScreenElement& element)
{
    if (element.line.empty())
        return {};
    return printedLine(element.line, element.kind == ElementKind::Text ? Guard::AllMarks : Guard::None);
}

// Where what lies beyond a scroll view's edges is told among the elements
// that show: before the first of its elements that shows and after the last;
// with none showing, both where it lies in reading order (`last` is then
// none).
struct EdgePlaces {
    std::size_t first = 0;
    std::optional<std::size_t> last;
};

EdgePlaces edgePlaces(const std::vector<ScreenElement>& elements, const ScrollExtent& extent)
{
    EdgePlaces places;
    bool found = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].view && elements[i].view->isDescendantOf(extent.scroll.get())) {
            if (!found)
                places.first = i;
            found = true;
            places.last = i;
        }
    }
    if (found)
        return places;
    while (places.first < elements.size() && elements[places.first].frame.minY() < extent.visible.minY())
        ++places.first;
    return places;
}

// What a scroll view holds above (or below) what shows of it, in the places
// of the screen's elements.
struct Beyond {
    const ScrollExtent* extent;
    bool above;
};

// For each place among the screen's elements (and the one after the last),
// what goes just before the element there and just after it: an outer
// scroll view's lines outside an inner one's.
struct Places {
    std::vector<std::vector<Beyond>> before;
    std::vector<std::vector<Beyond>> after;
};

Places placesOf(const ScreenSnapshot& snapshot)
{
    const auto& elements = snapshot.elements;
    Places places { std::vector<std::vector<Beyond>>(elements.size() + 1), std::vector<std::vector<Beyond>>(elements.size() + 1) };
    for (auto& extent : snapshot.scrollViews) {
        auto at = edgePlaces(elements, extent);
        places.before[at.first].push_back({ &extent, true });
        if (at.last)
            places.after[*at.last].insert(places.after[*at.last].begin(), { &extent, false });
        else
            places.before[at.first].push_back({ &extent, false });
    }
    return places;
}

// Reads the rows of a list that have no cell, above or below what shows,
// each in a cell placed where its row lies (one cell reused for row after
// row), merged in reading order with `others` (the list's elements beyond
// its edges that have views of their own: section headers, a cut row's
// hidden part). Returns false once `visit` asked to stop.
bool visitBeyond(const ScrollExtent& extent, bool above, const std::vector<const ScreenElement*>& others,
    const std::function<bool(const ScreenElement&)>& visit, const std::function<bool(const View&)>& mayShow,
    const std::function<bool(std::string_view)>& mayHoldText)
{
    std::size_t next = 0;
    auto othersUntil = [&](const Rect* row) {
        for (; next < others.size(); ++next) {
            const Rect& frame = others[next]->frame;
            if (row && (frame.y() > row->y() || (frame.y() == row->y() && frame.x() >= row->x())))
                return true;
            if (!visit(*others[next]))
                return false;
        }
        return true;
    };
    auto table = std::dynamic_pointer_cast<TableView>(extent.scroll);
    if (!table || (extent.above == 0 && extent.below == 0))
        return othersUntil(nullptr);
    auto visible = table->indexPathsForVisibleRows();
    Collector rows(false, Collector::Mode::Offscreen);
    bool going = true;
    for (int section = 0; section < table->numberOfSections() && going; ++section) {
        for (int row = 0; row < table->numberOfRows(section) && going; ++row) {
            IndexPath indexPath { section, row };
            if (std::binary_search(visible.begin(), visible.end(), indexPath))
                continue;
            Rect where = table->convertRect(table->rectForRow(indexPath), nullptr);
            bool isAbove = where.minY() < extent.visible.minY();
            if (isAbove != above) {
                if (above)
                    return othersUntil(nullptr);
                continue;
            }
            if (!othersUntil(&where))
                return false;
            if (mayHoldText && table->rowShowsText(indexPath, mayHoldText) == false)
                continue;
            table->readRow(
                indexPath,
                [&](TableViewCell& cell) {
                    auto element = rows.collectRow(cell.shared_from_this());
                    if (!element)
                        return;
                    markOffscreen(*element, table, indexPath);
                    going = visit(*element);
                },
                mayShow ? [&](const TableViewCell& cell) { return mayShow(cell); } : std::function<bool(const TableViewCell&)>());
        }
    }
    return going && othersUntil(nullptr);
}

bool visitBeyond(const ScreenSnapshot& snapshot, const Beyond& beyond, const std::function<bool(const ScreenElement&)>& visit,
    const std::function<bool(const View&)>& mayShow, const std::function<bool(std::string_view)>& mayHoldText)
{
    std::vector<const ScreenElement*> others;
    for (auto& element : snapshot.beyondEdges) {
        if (!element.cutFromRow && element.offscreenIn == beyond.extent->scroll && (element.frame.minY() < beyond.extent->visible.minY()) == beyond.above)
            others.push_back(&element);
    }
    return visitBeyond(*beyond.extent, beyond.above, others, visit, mayShow, mayHoldText);
}

// A row that shows in part, with the parts of it beyond the edges put
// back (they stay marked offscreen, to be scrolled in before a touch).
ScreenElement wholeRow(const ScreenSnapshot& snapshot, const ScreenElement& row)
{
    if (row.children.empty())
        return row;
    std::vector<const ScreenElement*> cut;
    for (auto& element : snapshot.beyondEdges) {
        if (element.cutFromRow && element.view && element.view->isDescendantOf(row.view.get()))
            cut.push_back(&element);
    }
    if (cut.empty())
        return row;
    ScreenElement whole = row;
    for (auto* part : cut)
        whole.children.push_back(*part);
    sortReadingOrder(whole.children);
    compose(whole);
    return whole;
}

}

void ScreenReader::forEachWholeContent(const ScreenSnapshot& shown, const std::function<bool(const ScreenElement&)>& visit,
    const std::function<bool(const View&)>& mayShow, const std::function<bool(std::string_view)>& mayHoldText)
{
    auto places = placesOf(shown);
    const auto& elements = shown.elements;
    for (std::size_t i = 0; i <= elements.size(); ++i) {
        for (auto& beyond : places.before[i]) {
            if (!visitBeyond(shown, beyond, visit, mayShow, mayHoldText))
                return;
        }
        if (i == elements.size())
            break;
        if (!visit(wholeRow(shown, elements[i])))
            return;
        for (auto& beyond : places.after[i]) {
            if (!visitBeyond(shown, beyond, visit, mayShow, mayHoldText))
                return;
        }
    }
}

std::string ScreenSnapshot::render() const
{
    if (!window)
        return "(no window)\n";
    // The bar's line starts with its own items ("[< 首页]", "@logo") or the
    // title, which may be outside text.
    std::string out = printedLine(barLine, bar ? Guard::ShellMarks : Guard::None);
    // A list or a form with content beyond its edges says how much, just
    // before the first of its elements that shows and just after the last.
    auto places = placesOf(*this);
    auto moreLines = [&](const std::vector<Beyond>& beyonds) {
        for (auto& beyond : beyonds) {
            int count = beyond.above ? beyond.extent->above : beyond.extent->below;
            if (count > 0)
                out += "(" + std::to_string(count) + (beyond.above ? " more above)\n" : " more below)\n");
        }
    };
    for (std::size_t i = 0; i < elements.size(); ++i) {
        moreLines(places.before[i]);
        out += printedElement(elements[i]);
        moreLines(places.after[i]);
    }
    moreLines(places.before[elements.size()]);
    for (auto& overlay : overlays)
        out += printedLine(overlay.line, Guard::None);
    return out;
}

void ScreenSnapshot::renderWhole(std::ostream& out) const
{
    if (!window) {
        out << "(no window)\n";
        return;
    }
    out << printedLine(barLine, bar ? Guard::ShellMarks : Guard::None);
    ScreenReader::forEachWholeContent(*this, [&](const ScreenElement& element) {
        out << printedElement(element);
        return true;
    });
    for (auto& overlay : overlays)
        out << printedLine(overlay.line, Guard::None);
}

std::optional<Rect> ScreenSnapshot::visibleRectOf(const ScrollView& scroll) const
{
    for (auto& extent : scrollViews) {
        if (extent.scroll.get() == &scroll)
            return extent.visible;
    }
    return std::nullopt;
}

std::vector<std::string> ScreenSnapshot::texts() const
{
    std::vector<std::string> out;
    auto add = [&](const std::string& text) {
        if (!text.empty())
            out.push_back(text);
    };
    auto addElement = [&](const ScreenElement& element) {
        if (element.children.empty() && element.texts.empty())
            add(element.text);
        for (auto& text : element.texts)
            add(text);
    };
    for (auto& element : barElements)
        addElement(element);
    if (bar && !screen->navigationItem().titleView())
        add(bar->title().empty() ? screen->title() : bar->title());
    for (auto& element : elements)
        addElement(element);
    for (auto& overlay : overlays) {
        if (overlay.kind == OverlayKind::PhotoPicker)
            continue;
        add(overlay.title);
        add(overlay.message);
        if (overlay.kind == OverlayKind::HUD)
            continue;
        for (auto& element : overlay.elements)
            addElement(element);
    }
    return out;
}

}
