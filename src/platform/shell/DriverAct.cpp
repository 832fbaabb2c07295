// Acting on what was found: a finger's tap, long press and swipe, typing,
// going back, answering what lies over the screen, and letting time pass.
// Every touch goes where a finger would land and is performed by the view
// the window's hit test finds there, so a `tap` and a click in the desktop
// window are one thing.

#include "platform/shell/DriverParts.h"

#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Text.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

namespace platform {

using namespace driving;

namespace {

const Overlay* frontOverlay(const ScreenSnapshot& snapshot, OverlayKind kind)
{
    for (auto it = snapshot.overlays.rbegin(); it != snapshot.overlays.rend(); ++it) {
        if (it->kind == kind)
            return &*it;
    }
    return nullptr;
}

// Typing over a text selects it all and types: the first character replaces
// the old text in one edit (so the input never passes through empty), the
// rest follow one by one as on a keyboard.
bool replaceTyping(TextInput& input, const std::string& value)
{
    if (value.empty())
        return input.length() == 0 || input.userReplace({ 0, input.length() }, "");
    auto first = utf8Substring(value, 0, 1);
    if (!input.userReplace({ 0, input.length() }, first))
        return false;
    auto rest = value.substr(first.size());
    return rest.empty() || input.userTypes(rest);
}

// What a finger at `where` lands on, with the window's subview `passing`
// (and all it holds) left out as if it were not there.
std::shared_ptr<View> hitPassing(Window& window, Point where, const View* passing)
{
    auto hit = window.hitTest(where);
    if (!passing || window.topLevelViewOf(hit).get() != passing)
        return hit;
    const auto& subviews = window.subviews();
    auto at = std::find_if(subviews.begin(), subviews.end(), [passing](auto& child) { return child.get() == passing; });
    for (auto it = std::make_reverse_iterator(at); it != subviews.rend(); ++it) {
        if (auto below = (*it)->hitTest((*it)->convertPointFrom(where, nullptr)))
            return below;
    }
    return nullptr;
}

const ScreenElement* elementIn(const std::vector<ScreenElement>& elements, const View& view)
{
    for (auto& element : elements) {
        if (element.view.get() == &view)
            return &element;
        if (auto inside = elementIn(element.children, view))
            return inside;
    }
    return nullptr;
}

// The element that stands for `view` in the reading, if it shows.
const ScreenElement* elementOf(const ScreenSnapshot& snapshot, const View& view)
{
    if (auto onScreen = elementIn(snapshot.elements, view))
        return onScreen;
    for (auto& overlay : snapshot.overlays) {
        if (auto inOverlay = elementIn(overlay.elements, view))
            return inOverlay;
    }
    return nullptr;
}

// A full-screen overlay that a tap anywhere closes (a photo shown over
// everything): its view takes the tap itself.
bool closesOnAnyTap(const Overlay& overlay, const Window& window)
{
    return overlay.kind == OverlayKind::Other && overlay.isModal && overlay.view && recognizerOn<TapGestureRecognizer>(*overlay.view)
        && overlay.view->frameInWindow().intersection(window.bounds()) == window.bounds();
}

}

ScreenSnapshot Driver::readUnlessGiven(Shown& shown)
{
    if (shown)
        return std::move(*std::exchange(shown, std::nullopt));
    return ScreenReader::read();
}

// A dialog's button is a button like any other: touched where it lies.
DriverResult Driver::answer(const ScreenSnapshot& current, OverlayKind kind, const std::string& button)
{
    const char* what = kind == OverlayKind::Sheet ? "sheet" : "alert";
    const Overlay* overlay = frontOverlay(current, kind);
    if (!overlay)
        return DriverResult::failure(std::string("no ") + what + " is shown");
    for (auto& element : overlay->elements) {
        if (element.kind == ElementKind::OverlayButton && sameText(element.text, button))
            return tapOn(current, element);
    }
    std::string buttons;
    for (auto& title : overlay->buttons)
        buttons += (buttons.empty() ? "" : " ") + ("[" + title + "]");
    return DriverResult::failure(std::string("the ") + what + " has no button " + quoted(button) + "; its buttons: " + buttons);
}

std::string Driver::blockedBy(const ScreenSnapshot& snapshot, const ScreenElement& element, const View* passing) const
{
    if (!snapshot.window)
        return {};
    auto target = element.view;
    if (!target && element.kind == ElementKind::BarItem)
        target = snapshot.bar;
    auto targetTop = snapshot.window->topLevelViewOf(target);
    if (!targetTop)
        return {};
    auto hit = hitPassing(*snapshot.window, element.touchPoint(), passing);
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

// The touch at `where` goes to the view under it and up the tree until a
// view takes it; a refusal is told of the element when its own view (or one
// inside it) refused, so that a user reads which control said no. A touch
// that nothing takes reaches the screen (it ends editing, as a tap on the
// background does).
DriverResult Driver::activate(const std::shared_ptr<View>& start, Point where, const ScreenElement* element, const std::string& name)
{
    for (auto view = start; view && !dynamic_cast<Window*>(view.get()); view = view->superview()) {
        if (auto outcome = view->performTap(where)) {
            if (outcome->empty())
                return {};
            if (element && view->isDescendantOf(element->view.get()))
                return DriverResult::failure(name + " " + *outcome);
            return DriverResult::failure("the " + view->typeName() + " " + *outcome);
        }
        if (view->viewController())
            break;
    }
    start->touchesBegan();
    return {};
}

DriverResult Driver::tap(const Query& query, Shown shown)
{
    auto current = readUnlessGiven(shown);
    std::string note;
    auto found = locate(current, query, Purpose::Tap, note);
    if (!found.ok())
        return DriverResult::failure(found.error);
    auto result = tapOn(current, found.element);
    if (!result.ok() && result.error.rfind("the tap", 0) != 0)
        result.error = quoted(ScreenReader::trimmed(query.value)) + ": " + result.error;
    if (result.ok() && result.note.empty())
        result.note = note;
    return result;
}

DriverResult Driver::tap(const ScreenElement& element, Shown shown)
{
    return tapOn(readUnlessGiven(shown), element);
}

DriverResult Driver::tapOn(const ScreenSnapshot& current, const ScreenElement& element)
{
    std::string name = element.line.empty() ? quoted(element.text) : element.line;
    if (auto blocker = blockedBy(current, element); !blocker.empty())
        return DriverResult::failure("the tap on " + name + " is blocked by " + blocker);
    if (!current.window)
        return DriverResult::failure("no window is shown");
    // A finger lands on whatever is front-most where the element shows: a
    // view laid over it (a clear button over a field) takes the touch, and
    // a view that takes no touches passes it to what lies beneath.
    Point where = element.touchPoint();
    auto hit = current.window->hitTest(where);
    if (!hit)
        return DriverResult::failure(name + " cannot be tapped");
    return activate(hit, where, &element, name);
}

DriverResult Driver::tapBackground() { return tapBackgroundOn(ScreenReader::read()); }

DriverResult Driver::tapBackgroundOn(const ScreenSnapshot& current)
{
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

DriverResult Driver::tapAt(Point where)
{
    auto current = ScreenReader::read();
    if (!current.window)
        return DriverResult::failure("no window is shown");
    auto hit = current.window->hitTest(where);
    if (!hit)
        return DriverResult::failure("nothing there takes a touch");
    return activate(hit, where, nullptr, {});
}

namespace {

DriverResult longPressFrom(const std::vector<std::shared_ptr<View>>& starts, Point where)
{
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
    return DriverResult::failure("nothing there responds to a long press");
}

}

DriverResult Driver::longPress(const Query& query, Shown shown)
{
    auto current = readUnlessGiven(shown);
    std::string note;
    auto found = locate(current, query, Purpose::Any, note);
    if (!found.ok())
        return DriverResult::failure(found.error);
    if (auto blocker = blockedBy(current, found.element); !blocker.empty())
        return DriverResult::failure("the long press on " + query.describe() + " is blocked by " + blocker);
    if (!found.element.view)
        return DriverResult::failure(query.describe() + " takes no long press");
    Point where = found.element.touchPoint();
    std::vector<std::shared_ptr<View>> starts { found.element.view };
    if (auto hit = current.window->hitTest(where))
        starts.push_back(hit);
    auto result = longPressFrom(starts, where);
    if (!result.ok())
        return DriverResult::failure("nothing under " + query.describe() + " responds to a long press");
    return result;
}

DriverResult Driver::longPressAt(Point where)
{
    auto current = ScreenReader::read();
    if (!current.window)
        return DriverResult::failure("no window is shown");
    return longPressFrom({ current.window->hitTest(where) }, where);
}

DriverResult Driver::type(const Query& query, const std::string& value, Shown shown)
{
    auto current = readUnlessGiven(shown);
    std::string scrolled;
    auto found = locate(current, query, Purpose::Type, scrolled);
    if (!found.ok())
        return DriverResult::failure(found.error);
    // A finger focuses a field by a tap on it: what refuses that tap
    // refuses the typing, in the same words, and nothing changes.
    std::string name = found.element.line.empty() ? driving::quoted(found.element.text) : found.element.line;
    auto refused = [&](const std::string& why) { return DriverResult::failure(driving::quoted(ScreenReader::trimmed(query.value)) + ": " + name + " " + why); };
    if (auto blocker = blockedBy(current, found.element); !blocker.empty())
        return DriverResult::failure("the tap on " + name + " is blocked by " + blocker);
    auto input = std::dynamic_pointer_cast<TextInput>(found.element.view);
    if (!input)
        return DriverResult::failure(query.describe() + " is not a text input");
    if (auto why = input->whyNotTypable(); !why.empty())
        return refused(why);
    if (!found.element.view->isFirstResponder()) {
        if (!takesTouches(*found.element.view))
            return refused("does not take touches");
        auto hit = current.window ? current.window->hitTest(found.element.touchPoint()) : nullptr;
        if (!hit || (hit != found.element.view && !hit->isDescendantOf(found.element.view.get())))
            return refused("lies under " + (hit ? "a " + hit->typeName() : std::string("nothing that takes a touch")));
    }
    // A user types only what the keyboard has keys for, and a full input
    // takes no more: such a value is refused whole, before anything is
    // typed, rather than typed with characters quietly lost.
    if (auto missing = input->keysMissing(value); !missing.empty())
        return DriverResult::failure("the keyboard of " + query.describe() + " has no key for \"" + missing + "\"; nothing was typed");
    if (auto most = input->maximumLength(); most && utf8Length(value) > *most)
        return DriverResult::failure(query.describe() + " takes at most " + std::to_string(*most) + " characters; nothing was typed");
    auto view = found.element.view;
    if (!view->isFirstResponder() && !view->becomeFirstResponder())
        return DriverResult::failure(query.describe() + " would not start editing");
    DriverResult result;
    if (!replaceTyping(*input, value))
        result.note = query.describe() + " refused part of the typing";
    else
        result.note = scrolled;
    return result;
}

DriverResult Driver::endEditing()
{
    auto current = ScreenReader::read();
    if (!current.window || !current.window->firstResponder())
        return DriverResult::failure("nothing is being edited");
    current.window->endEditing(true);
    return {};
}

// The keyboard stands over the screen, so its keys reach the input being
// edited wherever the screen moved it (under the bar of a lifted form, or
// under the keyboard itself). What is laid over the whole screen in front
// of the input (an alert, a sheet, a picker, a HUD that takes touches, the
// photo picker) is in front of the keyboard too: while it covers the input,
// it takes what a key would do, as it takes a tap there, and the refusal
// says what covers the input.
FoundInput Driver::editedInput(const std::string& key) const
{
    auto input = TextInput::current();
    auto view = View::currentFirstResponder();
    if (!input || !view)
        return { nullptr, "nothing is being edited" };
    auto current = ScreenReader::read();
    if (!current.window || !view->isDescendantOf(current.window.get()))
        return { input, {} };
    ScreenElement field;
    field.view = view;
    field.frame = view->frameInWindow();
    field.shown = field.frame.intersection(current.window->bounds());
    std::string name = "the " + view->typeName() + " being edited";
    if (auto shown = elementOf(current, *view)) {
        field.shown = shown->shown;
        if (!shown->line.empty())
            name = shown->line;
    }
    if (auto blocker = blockedBy(current, field, Keyboard::inputViewHost().get()); !blocker.empty())
        return { nullptr, key + " " + name + " is blocked by " + blocker };
    return { input, {} };
}

DriverResult Driver::returnKey()
{
    auto edited = editedInput("the return key on");
    if (!edited.input)
        return DriverResult::failure(edited.error);
    edited.input->userReturns();
    return {};
}

DriverResult Driver::typeKeys(const std::string& text)
{
    auto edited = editedInput("typing into");
    if (!edited.input)
        return DriverResult::failure(edited.error);
    if (!edited.input->userTypes(text))
        return DriverResult::failure("the " + View::currentFirstResponder()->typeName() + " refused \"" + text + "\"");
    return {};
}

DriverResult Driver::deleteBackward()
{
    auto edited = editedInput("the delete key on");
    if (!edited.input)
        return DriverResult::failure(edited.error);
    edited.input->userDeletesBackward();
    return {};
}

DriverResult Driver::back(Shown shown)
{
    auto current = readUnlessGiven(shown);
    if (!current.screen)
        return DriverResult::failure("no screen is shown");
    // A picture shown over everything is left as a user leaves it: by a tap
    // anywhere on it.
    if (!current.overlays.empty() && current.window && closesOnAnyTap(current.overlays.back(), *current.window)) {
        auto& overlay = current.overlays.back();
        Rect area = overlay.view->frameInWindow();
        // A corner, clear of the picture in its middle.
        Point where { area.minX() + 1, area.minY() + 1 };
        if (auto hit = current.window->hitTest(where))
            return activate(hit, where, nullptr, {});
    }
    // A user goes back only by what the screen shows for it: the bar's back
    // button or the item at its left (a back arrow of the screen's own).
    // The app offers no swipe back, so a screen showing neither keeps the
    // user where they are.
    const ScreenElement* way = nullptr;
    const auto& left = current.screen->navigationItem().leftBarButtonItems();
    for (auto& element : current.barElements) {
        if (element.kind == ElementKind::BackButton
            || (element.kind == ElementKind::BarItem && element.barItem && std::find(left.begin(), left.end(), element.barItem) != left.end())) {
            way = &element;
            break;
        }
    }
    if (current.bar) {
        ScreenElement barLeft;
        barLeft.view = current.bar;
        barLeft.frame = current.bar->frameInWindow();
        barLeft.frame.size.width = std::min(barLeft.frame.width(), 60.0);
        if (auto blocker = blockedBy(current, barLeft); !blocker.empty())
            return DriverResult::failure("going back is blocked by " + blocker);
    }
    if (!way)
        return DriverResult::failure("this screen shows no way back (no back button at the top left)");
    if (way->barItem && !way->barItem->isEnabled())
        return DriverResult::failure("the back item is disabled");
    return tapOn(current, *way);
}

DriverResult Driver::swipe(const Query& query, Shown shown)
{
    auto current = readUnlessGiven(shown);
    std::string note;
    auto found = locate(current, query, Purpose::Any, note);
    if (!found.ok())
        return DriverResult::failure(found.error);
    auto cell = ancestorOfType<TableViewCell>(found.element.view);
    auto table = ancestorOfType<TableView>(cell ? cell->superview() : nullptr);
    auto indexPath = table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath)
        return DriverResult::failure(query.describe() + " is not in a table row");
    if (auto blocker = blockedBy(current, found.element); !blocker.empty())
        return DriverResult::failure("the swipe on " + query.describe() + " is blocked by " + blocker);
    if (!table->userSwipeToDelete(*indexPath))
        return DriverResult::failure("the row of " + query.describe() + " cannot be deleted");
    return { {}, note };
}

DriverResult Driver::confirmDelete()
{
    auto current = ScreenReader::read();
    if (!current.screen)
        return DriverResult::failure("no screen is shown");
    std::shared_ptr<TableView> table;
    auto root = current.screen->view();
    auto offers = [](const std::shared_ptr<View>& view) {
        auto* list = dynamic_cast<TableView*>(view.get());
        return list && list->deleteConfirmationIndexPath().has_value();
    };
    if (offers(root)) {
        table = std::static_pointer_cast<TableView>(root);
    } else {
        for (auto& view : root->allDescendants()) {
            if (offers(view)) {
                table = std::static_pointer_cast<TableView>(view);
                break;
            }
        }
    }
    if (!table)
        return DriverResult::failure("no row shows a delete button");
    if (!table->userConfirmDelete())
        return DriverResult::failure("the delete button did not respond");
    return {};
}

DriverResult Driver::swipeToDelete(const Query& query, Shown shown)
{
    auto result = swipe(query, std::move(shown));
    if (!result.ok())
        return result;
    auto confirmed = confirmDelete();
    if (confirmed.ok())
        confirmed.note = result.note;
    return confirmed;
}

DriverResult Driver::pick(int column, int row, Shown shown)
{
    auto current = readUnlessGiven(shown);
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

DriverResult Driver::answerAlert(const std::string& button, Shown shown)
{
    return answer(readUnlessGiven(shown), OverlayKind::Alert, button);
}

DriverResult Driver::answerSheet(const std::string& button, Shown shown)
{
    return answer(readUnlessGiven(shown), OverlayKind::Sheet, button);
}

DriverResult Driver::pickPhoto(std::shared_ptr<Image> image)
{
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
    auto picker = ImagePickerController::current();
    if (!picker)
        return DriverResult::failure("no photo picker is shown");
    if (!picker->cancel())
        return DriverResult::failure("the photo picker did not cancel");
    return {};
}

void Driver::wait(double seconds)
{
    RunLoop::main().advance(seconds);
}

DriverResult Driver::settle()
{
    if (!RunLoop::main().settle())
        return DriverResult::failure("transfers still in flight after 30 s");
    return {};
}

}
