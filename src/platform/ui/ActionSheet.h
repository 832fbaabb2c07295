#pragma once
// The index-based action sheet: a title and buttons that report their index
// to a delegate. Indexes follow the order of construction: the destructive
// button first (when there is one), then the other buttons in order, then
// buttons added later with addButton, and the cancel button last. With the
// cancel title "取消" and other titles "A", "B", "A" is 0, "B" is 1 and
// "取消" is 2 (cancelButtonIndex()).
//
// showInView() covers the view's window (or the key window) with the sheet:
// the screen below is dimmed and takes no taps. A tap on a button (tapButton,
// which the tester and the shell call, or a tap on the button's view)
// removes the sheet and then tells the delegate the index. The window holds
// the sheet while it shows; the delegate is held weakly.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet& sheet, int index) { }
};

class ActionSheet : public View {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle = {},
        std::string destructiveButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

    // Adds a button before the cancel button; returns its index.
    int addButton(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return titles_; }
    // -1 when there is no such button.
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    int firstOtherButtonIndex() const { return firstOtherIndex_; }

    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return shown_; }
    // Removes the sheet without telling the delegate.
    void dismiss();

    // False, doing nothing, when the sheet is not shown or has no such
    // button (a title matches the first button that has it).
    bool tapButton(int index);
    bool tapButton(const std::string& title);

    // The last sheet shown that is still up, or null.
    static std::shared_ptr<ActionSheet> current();

    std::string typeName() const override { return "ActionSheet"; }
    std::string visibleText() const override { return title_; }

private:
    void buildButtons(Rect area);

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    int firstOtherIndex_ = -1;
    bool shown_ = false;
};

}
