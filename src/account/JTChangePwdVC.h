#pragma once
// The signed-in user's password change: the old password and the new one
// twice, in a three-row table, and "保 存". The user centre pushes it with
// the back image "login_09" and the title "修改密码". A successful change
// closes the screen; the stored account is not touched (it keeps the old
// UserPassword).

#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class JTChangePwdVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    int numberOfRows(platform::TableView&, int section) override { return 3; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }

    // Checks the three fields and sends the change.
    void save();

    // The fields and the button, each made on first use.
    const std::shared_ptr<platform::TextField>& oldPwd();
    const std::shared_ptr<platform::TextField>& newpwd();
    const std::shared_ptr<platform::TextField>& againPwd();
    const std::shared_ptr<platform::Button>& apply();
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    std::string typeName() const override { return "JTChangePwdVC"; }

    static constexpr double kRowHeight = 50;
    static constexpr const char* kHandler = "UpdatePassword2.ashx";
    static constexpr const char* kProgressText = "保存中...";
    static constexpr const char* kSuccessText = "保存成功";
    static constexpr const char* kFailureText = "保存失败";
    static constexpr const char* kMismatchText = "两次密码不一致";

private:
    std::shared_ptr<platform::TextField> makeField(const std::string& placeholder);
    void saveDidFinish(const std::string& result, int code);

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TextField> oldPwd_;
    std::shared_ptr<platform::TextField> newpwd_;
    std::shared_ptr<platform::TextField> againPwd_;
    std::shared_ptr<platform::Button> apply_;
};
