#pragma once
// The index-based action sheet: a title and buttons that report their index
// to a delegate. Indexes follow the order of construction: the destructive
// button first (when there is one), then the other buttons in order, then
// buttons added later with addButton, and the cancel button last. With the
// cancel title "取消" and other titles "A", "B", "A" is 0, "B" is 1 and
// "取消" is 2 (cancelButtonIndex()).
//
// showInView() covers the view's window (or the key window) with the sheet;
// showing, tapping and dismissing work as for every ButtonDialog. The
// delegate is held weakly.

#include "platform/ui/ButtonDialog.h"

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

class ActionSheet : public ButtonDialog {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle = {},
        std::string destructiveButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

    // Adds a button before the cancel button; returns its index.
    int addButton(const std::string& title);
    // -1 when there is no such button.
    int destructiveButtonIndex() const { return destructiveIndex_; }

    void showInView(const std::shared_ptr<View>& view);

    // The last sheet shown that is still up, or null.
    static std::shared_ptr<ActionSheet> current();

    std::string typeName() const override { return "ActionSheet"; }

private:
    void buildContent(Rect area) override;
    void tellDelegate(int index) override;
    DialogDescription description() const override;

    std::weak_ptr<ActionSheetDelegate> delegate_;
    int destructiveIndex_ = -1;
};

}
