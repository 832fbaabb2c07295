#include "platform/ui/Renderer.h"

#include "platform/foundation/Dates.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// What stands behind every view: the phone's window is black where no view
// covers it.
constexpr Color kWindowColor = Color::rgb(0, 0, 0);
constexpr double kStatusBarHeight = 20;
// The standard keys, which the app does not make: the keys of the input's
// keyboard type, labelled.
constexpr Color kKeyboardColor = Color::rgb(209, 212, 217);
constexpr Color kKeyColor = Color::rgb(252, 252, 254);

constexpr Color kKeyLabelColor = Color::rgb(0, 0, 0);
// Arrows the text face has: delete and shift.
constexpr const char* kDeleteKey = "\xE2\x86\x90";
constexpr const char* kShiftKey = "\xE2\x86\x91";

// The keys the input that has the keyboard asks for.
struct KeyboardKeys {
    KeyboardType type = KeyboardType::Default;
    ReturnKeyType returnKey = ReturnKeyType::Default;
};

KeyboardKeys keysOf(const View* owner)
{
    if (auto* field = dynamic_cast<const TextField*>(owner))
        return { field->keyboardType(), field->returnKeyType() };
    if (auto* text = dynamic_cast<const TextView*>(owner))
        return { text->keyboardType(), ReturnKeyType::Default };
    return {};
}

std::string returnKeyTitle(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Go:
        return "前往";
    case ReturnKeyType::Search:
        return "搜索";
    case ReturnKeyType::Send:
        return "发送";
    case ReturnKeyType::Next:
        return "下一项";
    case ReturnKeyType::Done:
        return "完成";
    case ReturnKeyType::Default:
        break;
    }
    return "换行";
}

void drawKey(Canvas& canvas, Rect rect, const std::string& label, double size)
{
    canvas.fillRect(rect, kKeyColor, 4);
    if (label.empty())
        return;
    TextStyle style;
    style.alignment = TextAlignment::Center;
    canvas.drawText(label, Font::system(size), kKeyLabelColor, rect, style);
}

// The pads: three columns of four rows, the digits as on a phone's dial.
void drawPad(Canvas& canvas, Rect panel, KeyboardType type)
{
    double rowHeight = (panel.height() - 4) / 4;
    double keyWidth = panel.width() / 3;
    std::string corner;
    if (type == KeyboardType::DecimalPad)
        corner = ".";
    else if (type == KeyboardType::PhonePad)
        corner = "+*#";
    const std::string labels[12] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", corner, "0", kDeleteKey };
    for (int i = 0; i < 12; ++i) {
        int row = i / 3, column = i % 3;
        Rect rect { panel.x() + column * keyWidth + 3, panel.y() + 4 + row * rowHeight, keyWidth - 6, rowHeight - 6 };
        if (i == 9 && corner.empty())
            continue;
        drawKey(canvas, rect, labels[i], 24);
    }
}

// The letters: ten, nine, seven between the shift and delete keys, then the
// space bar between the mode and return keys.
void drawLetters(Canvas& canvas, Rect panel, const KeyboardKeys& keys)
{
    double rowHeight = (panel.height() - 8) / 4;
    double keyWidth = panel.width() / 10;
    auto key = [&](double x, double row, double width, const std::string& label, double size = 20) {
        Rect rect { panel.x() + x + 3, panel.y() + 6 + row * rowHeight, width - 6, rowHeight - 10 };
        drawKey(canvas, rect, label, size);
    };
    bool symbols = keys.type == KeyboardType::NumbersAndPunctuation;
    const std::string rows[3] = { symbols ? "1234567890" : "qwertyuiop", symbols ? "-/:;()$&@" : "asdfghjkl", symbols ? ".,?!'\"_" : "zxcvbnm" };
    for (int i = 0; i < 10; ++i)
        key(i * keyWidth, 0, keyWidth, rows[0].substr(i, 1));
    for (int i = 0; i < 9; ++i)
        key(keyWidth / 2 + i * keyWidth, 1, keyWidth, rows[1].substr(i, 1));
    key(0, 2, keyWidth * 1.5, symbols ? "#+=" : kShiftKey, 16);
    for (int i = 0; i < 7; ++i)
        key(keyWidth * 1.5 + i * keyWidth, 2, keyWidth, rows[2].substr(i, 1));
    key(keyWidth * 8.5, 2, keyWidth * 1.5, kDeleteKey, 16);
    key(0, 3, keyWidth * 2.5, symbols ? "ABC" : "123", 15);
    key(keyWidth * 2.5, 3, keyWidth * 5, "空格", 15);
    key(keyWidth * 7.5, 3, keyWidth * 2.5, returnKeyTitle(keys.returnKey), 15);
}

void drawKeyboardPanel(Canvas& canvas, Rect panel, const KeyboardKeys& keys)
{
    canvas.fillRect(panel, kKeyboardColor);
    switch (keys.type) {
    case KeyboardType::NumberPad:
    case KeyboardType::DecimalPad:
    case KeyboardType::PhonePad:
        drawPad(canvas, panel, keys.type);
        return;
    default:
        drawLetters(canvas, panel, keys);
    }
}
}

void Renderer::drawTree(Canvas& canvas, const View& view)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    Rect frame = view.frame();
    Rect local { 0, 0, frame.width(), frame.height() };
    canvas.save();
    canvas.translate(frame.x(), frame.y());
    bool clips = view.clipsToBounds();
    const auto& subviews = view.subviews();
    // Nothing of a view outside the visible part can show when it clips or
    // has nothing beyond its own rectangle.
    if ((clips || subviews.empty()) && !local.intersects(canvas.clipBounds())) {
        canvas.restore();
        return;
    }
    bool layered = view.alpha() < 1;
    if (layered)
        canvas.beginLayer();
    if (clips)
        canvas.clip(local, view.cornerRadius());
    canvas.fillRect(local, view.backgroundColor(), view.cornerRadius());
    canvas.save();
    view.draw(canvas);
    canvas.restore();
    Rect bounds = view.bounds();
    canvas.save();
    canvas.translate(-bounds.x(), -bounds.y());
    Rect visible = canvas.clipBounds();
    for (auto& subview : subviews) {
        // A view that clips its content skips the subviews it shows none of
        // (the rows scrolled away).
        if (clips && !subview->frame().intersects(visible))
            continue;
        drawTree(canvas, *subview);
    }
    canvas.restore();
    canvas.strokeRect(local, view.borderColor(), view.borderWidth(), view.cornerRadius());
    if (layered)
        canvas.endLayer(view.alpha());
    canvas.restore();
}

void Renderer::drawScreen(Canvas& canvas, const Window& window)
{
    Rect bounds = window.bounds();
    canvas.save();
    canvas.fillRect({ 0, 0, canvas.size().width, canvas.size().height }, kWindowColor);
    canvas.clip({ 0, 0, bounds.width(), bounds.height() });
    drawTree(canvas, window);

    if (Keyboard::isVisible()) {
        Rect keyboard = Keyboard::frame();
        auto host = Keyboard::inputViewHost();
        Rect panel = keyboard;
        if (host) {
            // The app's own views stand at the top of the keyboard (an
            // accessory bar) or fill it (an input view of its own).
            Rect hosted = host->frame();
            if (hosted.maxY() >= keyboard.maxY() - 0.5)
                panel = {};
            else
                panel = { keyboard.x(), hosted.maxY(), keyboard.width(), keyboard.maxY() - hosted.maxY() };
        }
        if (!panel.isEmpty())
            drawKeyboardPanel(canvas, panel, keysOf(Keyboard::owner().get()));
    }

    // The status bar: the time in the middle, over whatever stands there.
    // Dark whatever style the app asks for: its bars are white, and the light style it sets would leave the clock unreadable on them.
    static const DateFormatter kTime("HH:mm");
    TextStyle style;
    style.alignment = TextAlignment::Center;
    canvas.drawText(kTime.format(Clock::current().wallTime()), Font::boldSystem(12), Color::black(),
        { 0, 0, bounds.width(), kStatusBarHeight }, style);
    canvas.restore();
}

std::unique_ptr<Canvas> Renderer::capture(const Window& window, double scale)
{
    auto canvas = std::make_unique<Canvas>(window.bounds().size, scale);
    drawScreen(*canvas, window);
    return canvas;
}

}
