#pragma once
// "个人资料": the signed-in user's avatar, user name (the phone number),
// member level and nickname, with "退出登录" below. The avatar row (or a long
// press on the picture) offers a new photo from the album or the camera,
// sent at once with "UpdateUserInfo.ashx"; the nickname row opens
// JTChangeNickNameVC. Every row reads the stored account when it is built,
// and the table reloads each time the screen is about to appear.
//
// The avatar request names the nickname the server should keep. It is taken
// from the stored account when the photo is picked, not when the screen
// opened: a nickname changed in between must not be put back by the next
// avatar change.

#include "account/JTChangeUserInfoParam.h"
#include "base/JTUserModel.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class JTUserInfoVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The photo choice: "相册", "拍照", "取消".
    void changeTitleImage();
    // Sends the new avatar.
    void updateInfo(const std::shared_ptr<platform::Image>& image);
    // "退出登录": signs out and puts a fresh home screen at the root.
    void exitLogin();

    int numberOfRows(platform::TableView&, int) override { return static_cast<int>(arrLeft().size()); }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 0.01; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& arrLeft() const { return arrLeft_; }
    // Made on first use.
    std::shared_ptr<platform::ImageView> imgIcon();
    // Made on first use from the stored account.
    JTChangeUserInfoParam& infoParam();
    const std::shared_ptr<platform::Button>& exitButton() const { return exitButton_; }

    std::string typeName() const override { return "JTUserInfoVC"; }

    static constexpr const char* kUpdateHandler = "UpdateUserInfo.ashx";
    static constexpr const char* kAvatarPlaceholder = "user_02";
    static constexpr const char* kSuccessText = "头像修改成功";
    static constexpr const char* kFailureText = "头像修改失败";
    static constexpr double kTableHeight = 294;
    static constexpr double kAvatarRowHeight = 80;
    static constexpr double kRowHeight = 50;

private:
    // The avatar's long press.
    void iconPressed(platform::GestureRecognizer& press);
    void setupTable();
    void setupExitButton();
    void avatarPicked(const std::shared_ptr<platform::Image>& image);
    void pushChangeNickName();
    void updateDidFinish(const platform::RecordList<JTUserModel>& users, int code);

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> arrLeft_ { "头像", "用户名", "等级名称", "昵称" };
    std::shared_ptr<platform::ImageView> imgIcon_;
    std::shared_ptr<JTChangeUserInfoParam> infoParam_;
    std::shared_ptr<platform::Button> exitButton_;
};
