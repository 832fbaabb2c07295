#pragma once
// The signed-in user's hub, "个人中心". A header shows the avatar, the
// nickname, the member level and the phone number; below it a grouped list
// of six rows in three sections opens the orders, the wallet, the profile
// menu, the cars, the password change and the about screen.
//
// The home screen pushes it only when an account is stored; the screen
// itself never checks, and sends no request of its own. Everything it shows
// is read from the stored account afresh on every appearance, so a nickname
// changed in the user information screen, or an account refreshed by the
// wallet, shows as soon as the user comes back.

#include "account/JTItemGroup.h"
#include "base/JTItemModel.h"
#include "base/JTUserModel.h"
#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class KMUserCenterVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Refills the header from the stored account.
    void upDateUserInfo();
    // Pushes the user information screen, "个人资料", without animation.
    void openUserInfo();

    // The menu by section, built on first use.
    const std::vector<std::shared_ptr<JTItemGroup>>& items();
    const std::shared_ptr<platform::TableView>& tableview();
    // The header picture with the avatar, name, level and phone; built on
    // first use.
    const std::shared_ptr<platform::ImageView>& bgImage();
    const std::shared_ptr<platform::ImageView>& icon();
    const std::shared_ptr<platform::Label>& userName();
    const std::shared_ptr<platform::Label>& userLevel();
    const std::shared_ptr<platform::Button>& userTel();

    int numberOfSections(platform::TableView&) override;
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "KMUserCenterVC"; }

    // The header picture's height as a share of the screen width.
    static constexpr double kHeaderRatio = 0.39375;
    static constexpr double kRowHeight = 44;
    static constexpr double kSectionGap = 5;
    static constexpr const char* kCellIdentifier = "cell";

    // The header picture's height on a screen `width` points wide.
    static double headerPictureHeight(double width) { return width * kHeaderRatio; }
    // The level line: "等级: " and the name of the account's first member
    // level; empty when the account has none (the server is expected to
    // send one with every user, but a missing one must not show a broken
    // line or stop the header from filling).
    static std::string levelText(const JTUserModel& account);

private:
    std::shared_ptr<JTItemModel> itemAt(platform::IndexPath indexPath);
    void buildHeader();

    std::shared_ptr<platform::TableView> tableview_;
    std::vector<std::shared_ptr<JTItemGroup>> items_;
    std::shared_ptr<platform::View> headerView_;
    std::shared_ptr<platform::ImageView> bgImage_;
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> userLevel_;
    std::shared_ptr<platform::Button> userTel_;
};
