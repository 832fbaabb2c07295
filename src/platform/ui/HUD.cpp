/*
 * Keeps one process-wide overlay state and one lazily made view. Every show bumps a generation and
 * appends the message to history. It then sizes the view to the host window's bounds, re-adds it
 * on top, and schedules a timed hide when given a duration. Timed hides run on the main run loop
 * and compare generations, so one scheduled for a message does nothing once another show or hide
 * has happened. The view reads HUD::kind() when it draws, and HUD::reset is registered with
 * ProcessState the first time the state is used.
 */
#include "platform/ui/HUD.h"

#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The overlay's view: as large as the window, with the message box (a label)
// in its middle. It takes taps exactly when the message is modal.
class HUDView : public View {
public:
    HUDView()
    {
        label_->setFont(Font::system(15));
        label_->setTextColor(Color::white());
        label_->setTextAlignment(TextAlignment::Center);
        label_->setNumberOfLines(0);
        addSubview(label_);
    }

    void show(const HUDMessage& message, HUDMaskType mask, Rect area)
    {
        setFrame(area);
        // A Clear or Black mask makes the window-sized view take touches; with None it takes none.
        setUserInteractionEnabled(mask != HUDMaskType::None);
        setBackgroundColor(mask == HUDMaskType::Black ? Color { 0, 0, 0, 0.5 } : Color::clear());
        label_->setText(message.text);
        // The text wraps within the window width less 40 points on each side: a 375-wide window
        // gives a 295-wide limit, and the label is centered in the area.
        auto size = measureText(message.text, label_->font(), { area.width() - 80, 0 });
        label_->setFrame({ (area.width() - size.width) / 2, (area.height() - size.height) / 2, size.width, size.height });
    }

    // The dark rounded box behind the message, with the kind's mark above
    // the text: a spinner for progress, a tick, a cross.
    void draw(Canvas& canvas) const override
    {
        HUDKind kind = HUD::kind();
        // Info and None draw no mark. The other kinds reserve a 36-point mark above the text and
        // make the box at least 100 wide.
        bool marked = kind == HUDKind::Progress || kind == HUDKind::Status || kind == HUDKind::Success || kind == HUDKind::Error;
        Rect text = label_->frame();
        constexpr double kPadding = 16;
        constexpr double kMark = 36;
        double boxWidth = std::max(text.width() + 2 * kPadding, marked ? 100.0 : 0.0);
        // For a marked box with text 20 tall, the height is 20 + 2×16 + 36 + 8 = 96.
        double boxHeight = (label_->text().empty() ? 0 : text.height()) + 2 * kPadding + (marked ? kMark + (label_->text().empty() ? 0 : 8) : 0);
        // The top sits above the text by the padding, plus the mark and an 8-point gap when
        // marked. This keeps the label where show centered it.
        Rect box { width() / 2 - boxWidth / 2, text.midY() - (label_->text().empty() ? 0 : text.height() / 2) - kPadding - (marked ? kMark + 8 : 0), boxWidth, boxHeight };
        // Without text there is no label to anchor to, so the box is centered in the view; a
        // marked box is then 100 by 68.
        if (label_->text().empty())
            box = { width() / 2 - boxWidth / 2, height() / 2 - boxHeight / 2, boxWidth, boxHeight };
        canvas.fillRect(box, Color { 0, 0, 0, 0.8 }, 10);
        Rect mark { box.midX() - kMark / 2, box.y() + kPadding, kMark, kMark };
        Color white = Color::white();
        switch (kind) {
        case HUDKind::Progress:
        case HUDKind::Status:
            // Twelve spokes 30 degrees apart run from radius 9 to 16 around the mark's center.
            // They fade from alpha 0.25 at spoke 0 to 1 at spoke 11.
            for (int i = 0; i < 12; ++i) {
                double angle = i * M_PI / 6;
                double c = std::cos(angle), s = std::sin(angle);
                Color spoke { 1, 1, 1, 0.25 + 0.75 * i / 11.0 };
                canvas.strokeLine({ { mark.midX() + c * 9, mark.midY() + s * 9 }, { mark.midX() + c * 16, mark.midY() + s * 16 } }, spoke, 3);
            }
            break;
        case HUDKind::Success:
            canvas.strokeEllipse(mark, white, 2);
            canvas.strokeLine({ { mark.x() + 9, mark.midY() }, { mark.x() + 16, mark.midY() + 7 }, { mark.maxX() - 8, mark.y() + 11 } }, white, 2.5);
            break;
        case HUDKind::Error:
            canvas.strokeEllipse(mark, white, 2);
            canvas.strokeLine({ { mark.x() + 11, mark.y() + 11 }, { mark.maxX() - 11, mark.maxY() - 11 } }, white, 2.5);
            canvas.strokeLine({ { mark.maxX() - 11, mark.y() + 11 }, { mark.x() + 11, mark.maxY() - 11 } }, white, 2.5);
            break;
        default:
            break;
        }
    }

    std::string typeName() const override { return "HUD"; }

private:
    std::shared_ptr<Label> label_ = std::make_shared<Label>();
};

struct HUDState {
    HUDMessage message;
    HUDMaskType mask = HUDMaskType::None;
    double duration = 0;
    std::shared_ptr<HUDView> view;
    RunLoop::DelayID pendingHide = 0;
    // Counts shows and hides, so a hide scheduled for one message never
    // hides a later one.
    unsigned generation = 0;
    std::vector<HUDMessage> history;
};

HUDState& state()
{
    static HUDState hud;
    // Registers a callback that runs HUD::reset, once, on first use of the state.
    [[maybe_unused]] static const bool registered = ProcessState::add("HUD", [] { HUD::reset(); });
    return hud;
}

std::shared_ptr<Window> hostWindow()
{
    // Prefers the key window and falls back to the application's last window.
    if (auto window = Window::keyWindow())
        return window;
    return Application::shared().lastWindow();
}

void cancelPendingHide()
{
    auto& hud = state();
    // A pendingHide of 0 means no hide is scheduled.
    if (hud.pendingHide)
        RunLoop::main().cancel(hud.pendingHide);
    hud.pendingHide = 0;
}

void hide()
{
    auto& hud = state();
    cancelPendingHide();
    // Bumping the generation makes any hide already queued for the old message do nothing.
    ++hud.generation;
    hud.message = {};
    hud.mask = HUDMaskType::None;
    hud.duration = 0;
    if (hud.view)
        hud.view->removeFromSuperview();
}

void scheduleHide(double delay)
{
    auto& hud = state();
    cancelPendingHide();
    auto generation = hud.generation;
    hud.pendingHide = RunLoop::main().after(delay, [generation] {
        auto& current = state();
        // The delay has fired, so its id is cleared and never cancelled later.
        current.pendingHide = 0;
        if (current.generation == generation)
            hide();
    });
}

void show(HUDKind kind, const std::string& text, HUDMaskType mask, double duration)
{
    auto& hud = state();
    cancelPendingHide();
    ++hud.generation;
    hud.message = { kind, text };
    hud.mask = mask;
    hud.duration = duration;
    // History records every show, even one with no window to appear in.
    hud.history.push_back(hud.message);

    if (auto window = hostWindow()) {
        if (!hud.view)
            hud.view = std::make_shared<HUDView>();
        hud.view->show(hud.message, mask, window->bounds());
        // Added again even when already there, so it is front-most.
        window->addSubview(hud.view);
    } else if (hud.view) {
        hud.view->removeFromSuperview();
    }
    // A duration of 0, as progress uses, schedules nothing; the message stays until it is
    // dismissed or replaced.
    if (duration > 0)
        scheduleHide(duration);
}

}

void HUD::showProgress(const std::string& text, HUDMaskType mask)
{
    show(HUDKind::Progress, text, mask, 0);
}

void HUD::showSuccess(const std::string& text, double duration)
{
    show(HUDKind::Success, text, HUDMaskType::None, duration);
}

void HUD::showError(const std::string& text, double duration)
{
    show(HUDKind::Error, text, HUDMaskType::None, duration);
}

void HUD::showInfo(const std::string& text, double duration)
{
    show(HUDKind::Info, text, HUDMaskType::None, duration);
}

void HUD::showStatus(const std::string& text, double duration)
{
    show(HUDKind::Status, text, HUDMaskType::Black, duration);
}

void HUD::dismiss()
{
    hide();
}

void HUD::dismissAfter(double delay)
{
    // With nothing shown no hide is scheduled, so a later show is not cut short by it.
    if (!isVisible())
        return;
    // A zero or negative delay hides at once.
    if (delay <= 0) {
        hide();
        return;
    }
    scheduleHide(delay);
}

bool HUD::isVisible()
{
    return state().message.kind != HUDKind::None;
}

HUDKind HUD::kind()
{
    return state().message.kind;
}

const std::string& HUD::text()
{
    return state().message.text;
}

HUDMaskType HUD::maskType()
{
    return state().mask;
}

bool HUD::isModal()
{
    return isVisible() && state().mask != HUDMaskType::None;
}

double HUD::duration()
{
    return state().duration;
}

std::shared_ptr<View> HUD::view()
{
    auto& hud = state();
    // The view object survives hides, so it counts only while it has a superview.
    if (!hud.view || !hud.view->superview())
        return nullptr;
    return hud.view;
}

const std::vector<HUDMessage>& HUD::history()
{
    return state().history;
}

void HUD::reset()
{
    auto& hud = state();
    // hide keeps the view object; dropping it here makes the next show build a fresh one.
    hide();
    hud.view.reset();
    hud.history.clear();
}

}
