#pragma once
// The index-based alert: a title, a message and buttons that report their
// index to a delegate. The cancel button, when there is one, is index 0;
// the other buttons follow in order (with cancel "取消" and other "确定",
// "确定" is 1). Without a cancel button the first other button is 0.
//
// show() puts the alert over the key window; showing, tapping and
// dismissing work as for every ButtonDialog. The delegate is held weakly.

#include "platform/ui/ButtonDialog.h"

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

class AlertView : public ButtonDialog {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
        std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});

    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }

    int addButton(const std::string& title);

    void show();

    // The last alert shown that is still up, or null.
    static std::shared_ptr<AlertView> current();

    std::string typeName() const override { return "AlertView"; }

private:
    void buildContent(Rect area) override;
    void tellDelegate(int index) override;
    DialogDescription description() const override;

    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};

}
