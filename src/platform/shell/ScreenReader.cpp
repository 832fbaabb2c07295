#include "platform/shell/ScreenReader.h"

#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/WebView.h"
#include "platform/device/MapView.h"

#include "platform/ui/Window.h"

#include <cstdio>

#include <algorithm>
#include <numeric>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace platform {

namespace {

// What a back button is called, whatever it shows.
constexpr const char* kBackText = "返回";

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
    // A zero-width element counts as the point it sits on, so an element a
    // layout forgot to size is still read where it is.
    if (a0 == a1)
        return a0 >= b0 && a0 < b1;
    return a0 < b1 && b0 < a1;
}

bool hasTapRecognizer(const View& view)
{
    return std::any_of(view.gestureRecognizers().begin(), view.gestureRecognizers().end(),
        [](auto& recognizer) { return recognizer->isEnabled() && dynamic_cast<TapGestureRecognizer*>(recognizer.get()); });
}

std::string imageNameOf(const std::shared_ptr<Image>& image)
{
    return image ? image->name() : std::string();
}

std::string hudKindName(HUDKind kind)
{
    switch (kind) {
    case HUDKind::Progress:
        return "progress";
    case HUDKind::Success:
        return "success";
    case HUDKind::Error:
        return "error";
    case HUDKind::Info:
        return "info";
    case HUDKind::Status:
        return "status";
    case HUDKind::None:
        break;
    }
    return "none";
}

std::string sourceName(ImagePickerSourceType type)
{
    switch (type) {
    case ImagePickerSourceType::Camera:
        return "camera";
    case ImagePickerSourceType::SavedPhotosAlbum:
        return "saved photos";
    case ImagePickerSourceType::PhotoLibrary:
        break;
    }
    return "photo library";
}

// Sorts elements into reading order: lines top to bottom, each line left to
// right.
void sortReadingOrder(std::vector<ScreenElement>& elements)
{
    // Sorted through their indices: an element is large (its texts, a row's
    // children) and a whole list's rows are many, so each moves only once.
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
        double limit = anchor.y() + std::max(anchor.height() / 2, 1.0);
        std::size_t end = start + 1;
        while (end < order.size() && frame(order[end]).y() < limit)
            ++end;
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

class Collector {
public:
    explicit Collector(bool imagesAlwaysRead)
        : imagesAlwaysRead_(imagesAlwaysRead)
    {
    }

    std::vector<ScreenElement> collect(const std::shared_ptr<View>& root)
    {
        std::vector<ScreenElement> out;
        visit(root, out);
        dropCovered(out);
        sortReadingOrder(out);
        return out;
    }

    // A row's cell read alone (a row beyond its list's edges).
    std::optional<ScreenElement> collectRow(const std::shared_ptr<View>& cell)
    {
        std::vector<ScreenElement> out;
        addGroup(cell, ElementKind::Row, 0, out);
        if (out.empty())
            return std::nullopt;
        return std::move(out.back());
    }

    // The scroll views met on the way, outer ones before those they hold.
    const std::vector<std::shared_ptr<ScrollView>>& scrollViews() const { return scrollViews_; }

private:
    // An opaque view drawn later (in front) hides what lies wholly under it:
    // a list under the network-failure overlay is not read.
    struct Cover {
        const View* view;
        Rect frame;
        std::size_t order;
    };

    // Covers are filed by the horizontal bands of the window they span, so
    // an element is only tested against the few covers across its top edge
    // (the cells beside it in a long list), never against every row.
    static constexpr double kBand = 64;
    // A cover spanning more bands than this (a huge scroll content) is
    // tested against every element instead.
    static constexpr long long kMaxBands = 4096;

    static long long bandOf(double y) { return static_cast<long long>(std::floor(y / kBand)); }

    // Gives the view its place in the drawing order, and files it as a cover
    // when it is opaque.
    std::size_t noteDrawn(const std::shared_ptr<View>& view)
    {
        auto order = drawn_++;
        auto colour = view->backgroundColor();
        if (colour.alpha < 0.99 || view->alpha() < 0.99 || !ScreenReader::isOnScreen(*view))
            return order;
        auto frame = view->frameInWindow();
        if (frame.isEmpty())
            return order;
        auto index = covers_.size();
        covers_.push_back({ view.get(), frame, order });
        auto first = bandOf(frame.minY());
        auto last = bandOf(frame.maxY());
        if (!std::isfinite(frame.minY()) || !std::isfinite(frame.maxY()) || last - first > kMaxBands) {
            wideCovers_.push_back(index);
            return order;
        }
        for (auto band = first; band <= last; ++band)
            bands_[band].push_back(index);
        return order;
    }

    static bool contains(const Rect& outer, const Rect& inner)
    {
        return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY()
            && inner.maxY() <= outer.maxY();
    }

    bool hides(std::size_t coverIndex, std::size_t order, const ScreenElement& element) const
    {
        const Cover& cover = covers_[coverIndex];
        // Only a cover drawn after the element can hide it. The rectangle
        // test comes before the walk up the tree, which is the costly part.
        return cover.order > order && contains(cover.frame, element.frame) && !element.view->isDescendantOf(cover.view);
    }

    bool isCovered(const ScreenElement& element) const
    {
        if (!element.drawn || element.frame.isEmpty() || !std::isfinite(element.frame.minY()))
            return false;
        auto order = *element.drawn;
        if (auto band = bands_.find(bandOf(element.frame.minY())); band != bands_.end()) {
            for (auto index : band->second) {
                if (hides(index, order, element))
                    return true;
            }
        }
        return std::any_of(wideCovers_.begin(), wideCovers_.end(), [&](std::size_t index) { return hides(index, order, element); });
    }

    // A row partly under an opaque view (a drop-down menu over a list) loses
    // the elements that lie wholly under it, and the row itself when none
    // is left.
    void dropCovered(std::vector<ScreenElement>& elements) const
    {
        std::erase_if(elements, [this](ScreenElement& element) {
            if (isCovered(element))
                return true;
            if (element.children.empty())
                return false;
            auto before = element.children.size();
            std::erase_if(element.children, [this](const ScreenElement& child) { return isCovered(child); });
            if (element.children.size() == before)
                return false;
            if (element.children.empty())
                return true;
            compose(element);
            return false;
        });
    }

    void visit(const std::shared_ptr<View>& view, std::vector<ScreenElement>& out)
    {
        if (!view || view->isHidden() || view->alpha() < 0.01)
            return;
        auto order = noteDrawn(view);
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && ScreenReader::isOnScreen(*view))
            scrollViews_.push_back(scroll);
        bool descend = true;
        auto element = describe(view, descend);
        if (element && (element->kind == ElementKind::Row || element->kind == ElementKind::Item)) {
            addGroup(view, element->kind, order, out);
            return;
        }
        if (element && ScreenReader::isOnScreen(*view)) {
            element->drawn = order;
            out.push_back(std::move(*element));
        }
        if (!descend)
            return;
        for (auto& child : view->subviews())
            visit(child, out);
    }

    void addGroup(const std::shared_ptr<View>& cell, ElementKind kind, std::size_t order, std::vector<ScreenElement>& out)
    {
        if (!ScreenReader::isOnScreen(*cell))
            return;
        ScreenElement group;
        group.kind = kind;
        group.view = cell;
        group.drawn = order;
        group.frame = cell->frameInWindow();
        std::vector<ScreenElement> children;
        for (auto& child : cell->subviews())
            visit(child, children);
        // A cell inside a cell (a collection in a table row) is an element of
        // its own, not part of the outer row.
        for (auto it = children.begin(); it != children.end();) {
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

    // A row reads as its elements, joined.
    static void compose(ScreenElement& group)
    {
        auto& children = group.children;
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
        group.line = "- " + joined(lines, " | ");
    }

    // The view as it describes itself; a row or an item is a group.
    std::optional<ScreenElement> describe(const std::shared_ptr<View>& view, bool& descend) const
    {
        ViewDescription description;
        description.imagesAlwaysRead = imagesAlwaysRead_;
        if (!view->describe(description, descend))
            return std::nullopt;
        ScreenElement element;
        element.kind = description.kind;
        element.view = view;
        element.frame = view->frameInWindow();
        element.text = std::move(description.text);
        element.texts = std::move(description.texts);
        element.placeholder = std::move(description.placeholder);
        element.imageName = std::move(description.imageName);
        element.caption = std::move(description.caption);
        element.line = std::move(description.line);
        return element;
    }

    bool imagesAlwaysRead_;
    std::vector<std::shared_ptr<ScrollView>> scrollViews_;
    std::size_t drawn_ = 0;
    std::vector<Cover> covers_;
    std::unordered_map<long long, std::vector<std::size_t>> bands_;
    std::vector<std::size_t> wideCovers_;
};

void markOffscreen(ScreenElement& element, const std::shared_ptr<ScrollView>& scroll, std::optional<IndexPath> row)
{
    element.offscreenIn = scroll;
    element.offscreenRow = row;
    element.drawn.reset();
    for (auto& child : element.children)
        markOffscreen(child, scroll, row);
}

// Takes out of the screen's elements those that lie wholly beyond the
// visible rectangle of a scroll view holding them, and counts them. Each is
// told as beyond the outermost scroll view whose rectangle it misses: the
// one a user scrolls to bring it in. A scroll view that a layout left with
// no height hides nothing, as an element with none is still read.
void setAsideBeyondEdges(ScreenSnapshot& snapshot, const std::vector<std::shared_ptr<ScrollView>>& scrolls, const Window& window)
{
    std::unordered_map<const View*, std::size_t> extentOf;
    for (auto& scroll : scrolls) {
        // What a carousel holds beyond its edges is its other pages, which
        // are not read at all, not more to read.
        if (!ScreenReader::scrollsUpAndDown(*scroll) || scroll->frame().height() <= 0)
            continue;
        ScrollExtent extent;
        extent.scroll = scroll;
        extent.visible = scroll->frameInWindow().intersection(window.bounds());
        // A list that runs up under the navigation bar shows from the bar's
        // bottom edge down: what lies under the bar is not in sight.
        if (snapshot.bar) {
            Rect bounds = window.bounds();
            double barBottom = snapshot.bar->frameInWindow().maxY();
            extent.visible = extent.visible.intersection({ bounds.x(), barBottom, bounds.width(), std::max(0.0, bounds.maxY() - barBottom) });
        }
        for (auto ancestor = scroll->superview(); ancestor; ancestor = ancestor->superview()) {
            if (auto outer = extentOf.find(ancestor.get()); outer != extentOf.end()) {
                extent.visible = extent.visible.intersection(snapshot.scrollViews[outer->second].visible);
                break;
            }
        }
        // The rows of a list that have no cell: those beyond its bounds.
        if (auto table = std::dynamic_pointer_cast<TableView>(scroll)) {
            Rect shown = table->bounds();
            extent.above = table->numberOfRowsAbove(shown.minY());
            extent.below = table->numberOfRowsBelow(shown.maxY());
        }
        extentOf[scroll.get()] = snapshot.scrollViews.size();
        snapshot.scrollViews.push_back(std::move(extent));
    }
    if (extentOf.empty())
        return;
    std::vector<ScreenElement> shown;
    std::vector<std::size_t> holders;
    for (auto& element : snapshot.elements) {
        holders.clear();
        for (auto view = element.view ? element.view->superview() : nullptr; view; view = view->superview()) {
            if (auto found = extentOf.find(view.get()); found != extentOf.end())
                holders.push_back(found->second);
        }
        ScrollExtent* beyond = nullptr;
        for (auto it = holders.rbegin(); it != holders.rend() && !beyond; ++it) {
            auto& extent = snapshot.scrollViews[*it];
            if (!overlaps(element.frame.minY(), element.frame.maxY(), extent.visible.minY(), extent.visible.maxY()))
                beyond = &extent;
        }
        if (!beyond) {
            shown.push_back(std::move(element));
            continue;
        }
        // Counted as `show all` prints it: one element, one entry.
        if (!element.line.empty())
            ++(element.frame.minY() < beyond->visible.minY() ? beyond->above : beyond->below);
        markOffscreen(element, beyond->scroll, std::nullopt);
        snapshot.beyondEdges.push_back(std::move(element));
    }
    snapshot.elements = std::move(shown);
}

ScreenElement overlayButton(const std::string& title, std::shared_ptr<View> view, std::function<bool()> press)
{
    ScreenElement element;
    element.kind = ElementKind::OverlayButton;
    element.text = title;
    element.texts = { title };
    element.line = "[" + title + "]";
    element.view = std::move(view);
    if (element.view)
        element.frame = element.view->frameInWindow();
    element.press = std::move(press);
    return element;
}

std::string overlayLine(const std::string& head, const Overlay& overlay, const std::vector<std::string>& fields)
{
    std::vector<std::string> buttons;
    for (auto& title : overlay.buttons)
        buttons.push_back("[" + title + "]");
    std::vector<std::string> parts { overlay.title, overlay.message };
    for (auto& field : fields)
        parts.push_back(field);
    parts.push_back(joined(buttons, " "));
    return head + ": " + joined(parts, " | ");
}

Overlay readAlertController(const std::shared_ptr<AlertController>& alert, std::shared_ptr<View> view)
{
    Overlay overlay;
    bool isSheet = alert->preferredStyle() == AlertControllerStyle::ActionSheet;
    overlay.kind = isSheet ? OverlayKind::Sheet : OverlayKind::Alert;
    overlay.view = view;
    overlay.isModal = true;
    overlay.title = alert->title();
    overlay.message = alert->message();
    std::vector<std::string> fields;
    for (auto& field : alert->textFields()) {
        ScreenElement element;
        element.kind = ElementKind::Field;
        element.view = field;
        element.frame = field->frameInWindow();
        element.text = field->visibleText();
        element.placeholder = field->placeholder();
        element.texts = { element.text };
        element.line = "{" + element.text + "}";
        fields.push_back(element.line);
        overlay.elements.push_back(std::move(element));
    }
    std::weak_ptr<AlertController> weakAlert = alert;
    for (std::size_t i = 0; i < alert->actions().size(); ++i) {
        auto& action = alert->actions()[i];
        overlay.buttons.push_back(action.title);
        overlay.elements.push_back(overlayButton(action.title, view, [weakAlert, i] {
            auto strong = weakAlert.lock();
            return strong && strong->tapButton(i);
        }));
    }
    overlay.line = overlayLine(isSheet ? "SHEET" : "ALERT", overlay, fields);
    return overlay;
}

template<typename LegacyView>
Overlay readLegacy(const std::shared_ptr<LegacyView>& legacy, OverlayKind kind, const std::string& message)
{
    Overlay overlay;
    overlay.kind = kind;
    overlay.view = legacy;
    overlay.isModal = true;
    overlay.title = legacy->title();
    overlay.message = message;
    std::weak_ptr<LegacyView> weak = legacy;
    for (int i = 0; i < legacy->numberOfButtons(); ++i) {
        auto title = legacy->buttonTitleAtIndex(i);
        overlay.buttons.push_back(title);
        overlay.elements.push_back(overlayButton(title, legacy, [weak, i] {
            auto strong = weak.lock();
            return strong && strong->tapButton(i);
        }));
    }
    overlay.line = overlayLine(kind == OverlayKind::Sheet ? "SHEET" : "ALERT", overlay, {});
    return overlay;
}

Overlay readHUD(std::shared_ptr<View> view)
{
    Overlay overlay;
    overlay.kind = OverlayKind::HUD;
    overlay.view = std::move(view);
    overlay.isModal = HUD::isModal();
    overlay.message = HUD::text();
    overlay.line = "HUD: " + hudKindName(HUD::kind());
    if (!HUD::text().empty())
        overlay.line += " " + HUD::text();
    return overlay;
}

Overlay readOther(const std::shared_ptr<View>& view)
{
    Overlay overlay;
    overlay.kind = OverlayKind::Other;
    overlay.view = view;
    overlay.isModal = view->isUserInteractionEnabled() && view->frameInWindow().width() > 0;
    overlay.elements = Collector(true).collect(view);
    std::vector<std::string> lines;
    for (auto& element : overlay.elements)
        lines.push_back(element.line);
    overlay.line = "OVERLAY: " + joined(lines, " | ");
    return overlay;
}

std::vector<ScreenElement> readBar(NavigationBar& bar, ViewController& screen, std::string& line)
{
    std::vector<ScreenElement> elements;
    std::vector<std::string> parts;
    const NavigationItem& item = screen.navigationItem();
    auto barFrame = bar.frameInWindow();
    auto addItem = [&](const std::shared_ptr<BarButtonItem>& barItem) {
        if (barItem->isSpace())
            return;
        // A hidden custom view shows nothing and takes no touch: the item is
        // not there for a user.
        if (auto custom = barItem->customView(); custom && (custom->isHidden() || custom->alpha() < 0.01))
            return;
        ScreenElement element;
        element.kind = ElementKind::BarItem;
        element.barItem = barItem;
        element.view = barItem->customView();
        element.frame = element.view ? element.view->frameInWindow() : barFrame;
        element.text = barItem->visibleText();
        element.imageName = imageNameOf(barItem->image());
        if (auto button = std::dynamic_pointer_cast<Button>(barItem->customView()); button && element.imageName.empty())
            element.imageName = imageNameOf(button->currentImage() ? button->currentImage() : button->currentBackgroundImage());
        if (!element.text.empty())
            element.texts = { element.text };
        bool enabled = barItem->isEnabled();
        if (auto control = std::dynamic_pointer_cast<Control>(barItem->customView()); control && !control->isEnabled())
            enabled = false;
        element.line = describeButton(element.text, element.imageName, enabled);
        element.caption = captionForButton(element.text, element.imageName);
        if (element.line.empty())
            element.line = "[]";
        parts.push_back(element.line);
        elements.push_back(std::move(element));
    };

    if (bar.showsBackButton()) {
        ScreenElement back;
        back.kind = ElementKind::BackButton;
        // The bar's own back button: a chevron with the title of the
        // screen below, or nothing; either way it is the way back.
        back.text = bar.backButtonTitle().empty() ? std::string(kBackText) : bar.backButtonTitle();
        back.texts = { back.text };
        if (back.text != kBackText)
            back.texts.push_back(kBackText);
        back.frame = { barFrame.x(), barFrame.y(), 60, barFrame.height() };
        back.view = bar.shared_from_this();
        back.line = "[< " + back.text + "]";
        parts.push_back(back.line);
        elements.push_back(std::move(back));
    }
    for (auto& barItem : item.leftBarButtonItems())
        addItem(barItem);

    if (auto titleView = item.titleView(); titleView && !titleView->isHidden()) {
        auto titleElements = Collector(true).collect(titleView);
        if (auto image = std::dynamic_pointer_cast<ImageView>(titleView); image && titleElements.empty() && !image->imageName().empty()) {
            ScreenElement element;
            element.kind = ElementKind::Image;
            element.view = titleView;
            element.imageName = image->imageName();
            element.caption = captionForButton({}, element.imageName);
            element.frame = titleView->frameInWindow();
            element.line = describeImage(element.imageName);
            titleElements.push_back(element);
        }
        std::vector<std::string> lines;
        for (auto& element : titleElements) {
            lines.push_back(element.line);
            elements.push_back(element);
        }
        parts.push_back(joined(lines, " "));
    } else {
        std::string title = item.title().empty() ? screen.title() : item.title();
        parts.push_back(title);
    }

    auto right = item.rightBarButtonItems();
    // Right items are listed from the right edge inwards; a user reads them
    // from the left.
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        addItem(*it);
    line = joined(parts, " ");
    return elements;
}

}

bool ScreenElement::isActionable() const
{
    switch (kind) {
    case ElementKind::Text:
    case ElementKind::Web:
    case ElementKind::Map:
        return false;
    case ElementKind::Image:
        return view && view->isUserInteractionEnabled() && hasTapRecognizer(*view);
    default:
        return true;
    }
}

std::string ScreenReader::trimmed(const std::string& text)
{
    static const std::vector<std::string> blanks { " ", "\t", "\n", "\r", "\u3000", "\u00a0" };
    std::size_t begin = 0;
    std::size_t end = text.size();
    bool moved = true;
    while (moved) {
        moved = false;
        for (auto& blank : blanks) {
            if (end - begin >= blank.size() && text.compare(begin, blank.size(), blank) == 0) {
                begin += blank.size();
                moved = true;
            }
            if (end - begin >= blank.size() && text.compare(end - blank.size(), blank.size(), blank) == 0) {
                end -= blank.size();
                moved = true;
            }
        }
    }
    return text.substr(begin, end - begin);
}

bool ScreenReader::scrollsUpAndDown(const ScrollView& scroll)
{
    return !(scroll.contentSize().width > scroll.width() && scroll.contentSize().height <= scroll.height());
}

bool ScreenReader::isOnScreen(const View& view)
{
    if (!view.isVisibleOnScreen())
        return false;
    auto window = view.window();
    if (!window)
        return false;
    Rect screen = window->bounds();
    std::shared_ptr<View> outermostScroll;
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(ancestor.get());
        if (!scroll)
            continue;
        // In the scroll view's content coordinates: sideways it must show
        // now; downwards it may lie anywhere in the content (a user scrolls
        // there), but not beyond it (a refresh control waiting above the top).
        Rect inContent = view.convertRect(view.bounds(), scroll);
        Rect shown = scroll->bounds();
        if (!overlaps(inContent.x(), inContent.maxX(), shown.x(), shown.maxX()))
            return false;
        bool showsNow = overlaps(inContent.y(), inContent.maxY(), shown.y(), shown.maxY());
        bool inExtent = overlaps(inContent.y(), inContent.maxY(), 0, std::max(scroll->contentSize().height, shown.height()));
        if (!showsNow && !inExtent)
            return false;
        outermostScroll = ancestor;
    }
    Rect area = outermostScroll ? outermostScroll->frameInWindow() : view.frameInWindow();
    return overlaps(area.x(), area.maxX(), screen.x(), screen.maxX())
        && overlaps(area.y(), area.maxY(), screen.y(), screen.maxY());
}

std::shared_ptr<ViewController> ScreenReader::visibleScreen(const Window& window)
{
    auto screen = window.topViewController();
    while (screen && (dynamic_cast<AlertController*>(screen.get()) || dynamic_cast<ImagePickerController*>(screen.get()))) {
        auto below = screen->presentingViewController();
        if (!below)
            break;
        // The presenter may be a navigation stack: the user sees its top.
        auto navigation = std::dynamic_pointer_cast<NavigationController>(below);
        screen = navigation && navigation->topViewController() ? navigation->topViewController() : below;
    }
    return screen;
}

ScreenSnapshot ScreenReader::read()
{
    auto window = Application::shared().keyWindow();
    if (!window)
        window = Window::keyWindow();
    if (!window)
        window = Application::shared().lastWindow();
    return read(window);
}

namespace {
std::uint64_t screenReads = 0;
}

std::uint64_t ScreenReader::readCount() { return screenReads; }

ScreenSnapshot ScreenReader::read(const std::shared_ptr<Window>& window)
{
    ++screenReads;
    ScreenSnapshot snapshot;
    snapshot.window = window;
    if (!window)
        return snapshot;
    snapshot.screen = visibleScreen(*window);
    std::shared_ptr<View> screenTop;
    if (snapshot.screen) {
        snapshot.navigation = snapshot.screen->navigationController();
        if (snapshot.navigation && !snapshot.navigation->isNavigationBarHidden() && snapshot.navigation->topViewController() == snapshot.screen) {
            auto bar = snapshot.navigation->navigationBar();
            if (bar && bar->isVisibleOnScreen())
                snapshot.bar = bar;
        }
        if (snapshot.bar)
            snapshot.barElements = readBar(*snapshot.bar, *snapshot.screen, snapshot.barLine);
        else
            snapshot.barLine = "(no navigation bar)";
        auto view = snapshot.screen->view();
        Collector collector(false);
        snapshot.elements = collector.collect(view);
        setAsideBeyondEdges(snapshot, collector.scrollViews(), *window);
        screenTop = window->topLevelViewOf(view);
    }

    // Overlays: the window's subviews above the screen's.
    const auto& subviews = window->subviews();
    auto start = std::find(subviews.begin(), subviews.end(), screenTop);
    start = start == subviews.end() ? subviews.begin() : start + 1;
    auto hudView = HUD::view();
    for (auto it = start; it != subviews.end(); ++it) {
        auto& view = *it;
        if (!view->isVisibleOnScreen())
            continue;
        if (view == hudView) {
            if (HUD::isVisible())
                snapshot.overlays.push_back(readHUD(view));
            continue;
        }
        if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(view)) {
            snapshot.overlays.push_back(readLegacy(sheet, OverlayKind::Sheet, {}));
            continue;
        }
        if (auto alert = std::dynamic_pointer_cast<AlertView>(view)) {
            snapshot.overlays.push_back(readLegacy(alert, OverlayKind::Alert, alert->message()));
            continue;
        }
        if (auto controller = view->viewController()) {
            if (auto alert = std::dynamic_pointer_cast<AlertController>(controller)) {
                snapshot.overlays.push_back(readAlertController(alert, view));
            } else if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(controller)) {
                Overlay overlay;
                overlay.kind = OverlayKind::PhotoPicker;
                overlay.view = view;
                overlay.isModal = true;
                overlay.title = sourceName(picker->sourceType());
                overlay.line = "PHOTO: " + overlay.title;
                snapshot.overlays.push_back(overlay);
            }
            // Any other screen's view here belongs to the screen on top or
            // lies beneath it.
            continue;
        }
        auto other = readOther(view);
        if (!other.elements.empty() || other.isModal)
            snapshot.overlays.push_back(std::move(other));
    }
    if (HUD::isVisible() && !hudView)
        snapshot.overlays.push_back(readHUD(nullptr));
    return snapshot;
}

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

}

namespace {

// The rows of a list that have no cell, each read in a cell placed where
// the row lies (marked offscreen).
void readRowsBeyondEdges(const std::shared_ptr<TableView>& table, const std::function<void(ScreenElement)>& take)
{
    auto visible = table->indexPathsForVisibleRows();
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            IndexPath indexPath { section, row };
            if (std::binary_search(visible.begin(), visible.end(), indexPath))
                continue;
            table->readRow(indexPath, [&](TableViewCell& cell) {
                auto element = Collector(false).collectRow(cell.shared_from_this());
                if (!element)
                    return;
                markOffscreen(*element, table, indexPath);
                take(std::move(*element));
            });
        }
    }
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

}

// Each scroll view's content beyond its edges goes where its "more" lines
// would be, so that `show all` prints the screen with each such line
// replaced by what it counted, and "#N" counts in that order.
ScreenSnapshot ScreenReader::withWholeContent(const ScreenSnapshot& shown)
{
    ScreenSnapshot whole = shown;
    const auto& elements = shown.elements;
    std::vector<std::vector<ScreenElement>> before(elements.size() + 1);
    std::vector<std::vector<ScreenElement>> after(elements.size() + 1);
    for (auto& extent : shown.scrollViews) {
        std::vector<ScreenElement> above;
        std::vector<ScreenElement> below;
        auto place = [&](ScreenElement element) {
            (element.frame.minY() < extent.visible.minY() ? above : below).push_back(std::move(element));
        };
        for (auto& element : shown.beyondEdges) {
            if (element.offscreenIn == extent.scroll)
                place(element);
        }
        auto table = std::dynamic_pointer_cast<TableView>(extent.scroll);
        if (table && (extent.above > 0 || extent.below > 0))
            readRowsBeyondEdges(table, place);
        if (above.empty() && below.empty())
            continue;
        sortReadingOrder(above);
        sortReadingOrder(below);
        auto places = edgePlaces(elements, extent);
        auto& head = before[places.first];
        head.insert(head.end(), std::make_move_iterator(above.begin()), std::make_move_iterator(above.end()));
        auto& tail = places.last ? after[*places.last] : before[places.first];
        tail.insert(places.last ? tail.begin() : tail.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    whole.elements.clear();
    for (std::size_t i = 0; i <= elements.size(); ++i) {
        for (auto& element : before[i])
            whole.elements.push_back(std::move(element));
        if (i < elements.size())
            whole.elements.push_back(elements[i]);
        for (auto& element : after[i])
            whole.elements.push_back(std::move(element));
    }
    whole.beyondEdges.clear();
    for (auto& extent : whole.scrollViews)
        extent.above = extent.below = 0;
    return whole;
}


std::string ScreenSnapshot::render() const
{
    if (!window)
        return "(no window)\n";
    // The bar's line starts with its own items ("[< 首页]", "@logo") or the
    // title, which may be outside text.
    std::string out = printedLine(barLine, bar ? Guard::ShellMarks : Guard::None);
    // A list or a form with content beyond its edges says how much, just
    // before the first of its elements that shows and just after the last
    // (an outer one's lines outside an inner one's).
    std::vector<std::string> before(elements.size() + 1);
    std::vector<std::string> after(elements.size() + 1);
    for (auto& extent : scrollViews) {
        if (extent.above == 0 && extent.below == 0)
            continue;
        std::string aboveLine = extent.above > 0 ? "(" + std::to_string(extent.above) + " more above)\n" : "";
        std::string belowLine = extent.below > 0 ? "(" + std::to_string(extent.below) + " more below)\n" : "";
        auto places = edgePlaces(elements, extent);
        before[places.first] += aboveLine;
        if (places.last)
            after[*places.last] = belowLine + after[*places.last];
        else
            before[places.first] += belowLine;
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += before[i];
        if (!elements[i].line.empty())
            out += printedLine(elements[i].line, elements[i].kind == ElementKind::Text ? Guard::AllMarks : Guard::None);
        out += after[i];
    }
    out += before[elements.size()];
    for (auto& overlay : overlays)
        out += printedLine(overlay.line, Guard::None);
    return out;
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
