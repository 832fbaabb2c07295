#pragma once
// What the index-based action sheet and alert share: a title, button titles
// whose indexes the delegate is told, and the way they are shown and
// answered. Shown, the dialog covers a window (the screen below is dimmed
// and takes no taps) and the window holds it. A tap on a button (tapButton,
// which the tester and the shell call, or a tap on the button's view)
// removes the dialog and then tells the delegate the index. The subclass
// numbers the buttons, lays them out and knows its delegate.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

class TextField;

// How every alert and sheet is laid out and drawn, in the platform's
// standard look. The buttons are real buttons in the dialog's view, so the
// layout that is drawn is the one a finger touches.
//
// An alert is a rounded box in the middle of the screen: the title in bold,
// the message, any text fields, then the buttons under a hairline, two side
// by side with a hairline between them, else stacked with a hairline
// between each; the cancel button's title is bold. A sheet stands at the
// bottom: a rounded block with the title in small grey type and the
// buttons, a hairline between each, and the cancel button in a rounded
// block of its own below it, its title bold.
namespace dialog {
constexpr double kRowHeight = 44;
constexpr double kMargin = 10;
// A line one pixel thin on the phone's screen.
constexpr double kHairline = 0.5;
constexpr double kAlertWidth = 270;
constexpr double kCornerRadius = 12;
// Between a sheet's blocks and around them.
constexpr double kSheetGap = 8;
// The dimming over the screen below an alert or a sheet.
Color dimmingColor();
Color separatorColor();
// A centred label of as many lines as `text` needs in `width`, its top at `y`.
std::shared_ptr<Label> makeLabel(const std::string& text, Font font, double y, double width);

enum class ButtonRole { Default, Cancel, Destructive };

struct DialogButton {
    std::string title;
    ButtonRole role = ButtonRole::Default;
    bool enabled = true;
    std::function<void()> tapped;
};

// Fills `root`, which covers `area`, with the dialog's content.
void layOutAlert(View& root, Rect area, const std::string& title, const std::string& message,
    const std::vector<std::shared_ptr<TextField>>& fields, const std::vector<DialogButton>& buttons);
void layOutSheet(View& root, Rect area, const std::string& title, const std::vector<DialogButton>& buttons);
}

class ButtonDialog : public View {
public:
    const std::string& title() const { return title_; }

    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return titles_; }
    // -1 when there is no such button.
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const { return firstOtherIndex_; }

    bool isVisible() const { return shown_; }
    // Removes the dialog without telling the delegate.
    void dismiss();

    // False, doing nothing, when the dialog is not shown or has no such
    // button (a title matches the first button that has it).
    bool tapButton(int index);
    bool tapButton(const std::string& title);

    std::string visibleText() const override { return title_; }
    std::optional<DialogDescription> describeDialog() const override;

protected:
    explicit ButtonDialog(std::string title);

    // Marks the dialog shown and, when there is a window, covers it.
    void showOver(const std::shared_ptr<Window>& window);
    // Lays out the dialog's content over `area`, the window's bounds.
    virtual void buildContent(Rect area) = 0;
    virtual void tellDelegate(int index) = 0;
    virtual DialogDescription description() const = 0;
    // The button at `index` as the layout takes it: it taps that index.
    dialog::DialogButton dialogButton(int index, dialog::ButtonRole role);

    // The newest `Dialog` still shown, or null.
    template<typename Dialog>
    static std::shared_ptr<Dialog> latestShown()
    {
        auto found = newestShown([](const ButtonDialog& dialog) { return dynamic_cast<const Dialog*>(&dialog) != nullptr; });
        return std::static_pointer_cast<Dialog>(found);
    }

    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    int firstOtherIndex_ = -1;

private:
    static std::shared_ptr<ButtonDialog> newestShown(const std::function<bool(const ButtonDialog&)>& matches);

    std::string title_;
    bool shown_ = false;
};

}
