// Reading what lies over the screen (the HUD, alerts and sheets, the photo
// picker, anything else over the window) and the navigation bar.

#include "platform/shell/ReaderParts.h"

#include "platform/foundation/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform::reader {

namespace {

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
    // HUDKind::None and any value not listed above read as "none".
    return "none";
}

// With title "Delete?", no message, no fields and buttons OK and Cancel, head ALERT gives "ALERT:
// Delete? | [OK] [Cancel]", since joined skips the empty message.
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

}

Overlay readHUD(std::shared_ptr<View> view)
{
    Overlay overlay;
    overlay.kind = OverlayKind::HUD;
    // The view may be null for a HUD that has none; kind, text and modality come from HUD itself,
    // not from the view.
    overlay.view = std::move(view);
    overlay.isModal = HUD::isModal();
    overlay.message = HUD::text();
    // The kind alone when there is no text, "HUD: progress"; with text "Loading", "HUD: progress
    // Loading".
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
    // Counted modal when it takes touches and has some width, whether or not it yields any
    // element.
    overlay.isModal = view->isUserInteractionEnabled() && view->frameInWindow().width() > 0;
    // No front cover is added, so only opaque views inside the overlay itself cover its elements;
    // images are always read.
    overlay.elements = Collector(true).collect(view);
    std::vector<std::string> lines;
    for (auto& element : overlay.elements)
        lines.push_back(element.line);
    overlay.line = "OVERLAY: " + joined(lines, " | ");
    return overlay;
}

// Returns the bar's elements and writes its text into line, both in the order back button, left
// items, title, right items.
std::vector<ScreenElement> readBar(NavigationBar& bar, ViewController& screen, std::string& line)
{
    std::vector<ScreenElement> elements;
    std::vector<std::string> parts;
    const NavigationItem& item = screen.navigationItem();
    // Adds one item as an element and its line to parts, so each call keeps both lists in the same
    // order.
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
        // The item's frame within the bar, converted with no target view as the back button's is.
        element.frame = bar.convertRect(bar.frameOfItem(*barItem), nullptr);
        element.shown = element.frame;
        element.text = barItem->visibleText();
        element.imageName = imageNameOf(barItem->image());
        // A custom button with no item image reads by its current image, else its background
        // image.
        if (auto button = std::dynamic_pointer_cast<Button>(barItem->customView()); button && element.imageName.empty())
            element.imageName = imageNameOf(button->currentImage() ? button->currentImage() : button->currentBackgroundImage());
        if (!element.text.empty())
            element.texts = { element.text };
        bool enabled = barItem->isEnabled();
        // Disabled when either the item or a custom control view is disabled.
        if (auto control = std::dynamic_pointer_cast<Control>(barItem->customView()); control && !control->isEnabled())
            enabled = false;
        element.line = describeButton(element.text, element.imageName, enabled);
        element.caption = captionForButton(element.text, element.imageName);
        // An item with nothing to say still takes a slot in the bar line.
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
        back.text = bar.backButtonTitle().empty() ? std::string(NavigationBar::kDefaultBackTitle) : bar.backButtonTitle();
        back.texts = { back.text };
        // When the shown title differs from the default, the element carries both.
        if (back.text != NavigationBar::kDefaultBackTitle)
            back.texts.push_back(NavigationBar::kDefaultBackTitle);
        back.frame = bar.convertRect(bar.backButtonFrame(), nullptr);
        back.shown = back.frame;
        // The back button has no view of its own, so the bar stands for it.
        back.view = bar.shared_from_this();
        // A back item dressed in a picture shows the picture in place of the
        // arrow, and reads as the picture buttons do.
        auto* below = bar.backItem();
        // The picture is the back item of the screen below, when there is one.
        auto item = below ? below->backBarButtonItem() : nullptr;
        auto picture = item ? item->backButtonBackgroundImage() : nullptr;
        if (picture && !picture->name().empty()) {
            back.imageName = picture->name();
            // The title follows the picture only when the picture's caption differs from it, so
            // the same words are not said twice.
            back.line = "[" + describeImage(back.imageName) + (Image::captionOf(back.imageName) == back.text ? "" : " " + back.text) + "]";
        } else {
            back.line = "[< " + back.text + "]";
        }
        parts.push_back(back.line);
        elements.push_back(std::move(back));
    }
    for (auto& barItem : item.leftBarButtonItems())
        addItem(barItem);

    if (auto titleView = item.titleView(); titleView && !titleView->isHidden()) {
        auto titleElements = Collector(true).collect(titleView);
        // An image title view that the collector yields nothing for is still read by its image
        // name.
        if (auto image = std::dynamic_pointer_cast<ImageView>(titleView); image && titleElements.empty() && !image->imageName().empty()) {
            ScreenElement element;
            element.kind = ElementKind::Image;
            element.view = titleView;
            element.imageName = image->imageName();
            element.caption = captionForButton({}, element.imageName);
            element.frame = titleView->frameInWindow();
            element.shown = element.frame;
            element.line = describeImage(element.imageName);
            titleElements.push_back(element);
        }
        std::vector<std::string> lines;
        for (auto& element : titleElements) {
            lines.push_back(element.line);
            elements.push_back(element);
        }
        // All of the title view's lines fill one slot of the bar line, joined by spaces.
        parts.push_back(joined(lines, " "));
    } else {
        // Without a title view, or with a hidden one, the item's title is used, else the screen's.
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

std::optional<Overlay> readDialog(const std::shared_ptr<View>& view)
{
    // A view that does not describe itself as a dialog gives no overlay here.
    auto said = view->describeDialog();
    if (!said)
        return std::nullopt;
    Overlay overlay;
    overlay.view = view;
    // Every dialog, photo picker included, counts as modal.
    overlay.isModal = true;
    overlay.title = said->title;
    overlay.message = said->message;
    // A photo picker is read by its title only; its buttons and fields are not collected.
    if (said->kind == DialogKind::PhotoPicker) {
        overlay.kind = OverlayKind::PhotoPicker;
        overlay.line = "PHOTO: " + overlay.title;
        return overlay;
    }
    overlay.kind = said->kind == DialogKind::Sheet ? OverlayKind::Sheet : OverlayKind::Alert;
    // The dialog's own words are its title and message; what a finger
    // touches in it are its buttons and fields, read where they lie.
    std::vector<std::string> fields;
    for (auto& element : Collector(true).collect(view)) {
        if (element.kind == ElementKind::Field || element.kind == ElementKind::TextArea) {
            fields.push_back(element.line);
        } else if (element.kind == ElementKind::Button) {
            // Buttons become OverlayButton elements and their text goes bracketed into the line.
            element.kind = ElementKind::OverlayButton;
            overlay.buttons.push_back(element.text);
        } else {
            // Any other kind is dropped, neither listed nor kept as an element.
            continue;
        }
        overlay.elements.push_back(std::move(element));
    }
    // Fields come after the title and message and before the buttons in the line.
    overlay.line = overlayLine(overlay.kind == OverlayKind::Sheet ? "SHEET" : "ALERT", overlay, fields);
    return overlay;
}

}
