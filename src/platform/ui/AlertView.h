#pragma once
// The index-based alert: a title, a message and buttons that report their
// index to a delegate. The cancel button, when there is one, is index 0;
// the other buttons follow in order (with cancel "取消" and other "确定",
// "确定" is 1). Without a cancel button the first other button is 0.
//
// show() puts the alert over the key window (the screen below is dimmed and
// takes no taps). A tap on a button (tapButton, or a tap on the button's
// view) removes the alert and then tells the delegate the index. The window
// holds the alert while it shows; the delegate is held weakly.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alert, int index) { }
};

class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
        std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int addButton(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return titles_; }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const { return firstOtherIndex_; }

    void show();
    bool isVisible() const { return shown_; }
    // Removes the alert without telling the delegate.
    void dismiss();

    bool tapButton(int index);
    bool tapButton(const std::string& title);

    // The last alert shown that is still up, or null.
    static std::shared_ptr<AlertView> current();

    std::string typeName() const override { return "AlertView"; }
    std::string visibleText() const override { return title_; }

private:
    void buildContent(Rect area);

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    int firstOtherIndex_ = -1;
    bool shown_ = false;
};

}
