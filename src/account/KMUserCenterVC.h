#pragma once
// The signed-in user's hub, "个人中心". The home screen pushes it only when an
// account is stored; it sends no request of its own. Each row names the
// screen it opens; a tap makes that screen with the back image "login_09",
// titles it with the row's text and pushes it without animation.
//
// FIXME: only the "我的车辆" row so far; the header (avatar, nickname,
// level, phone), the orders, wallet, profile, password and about rows
// come with the account screens.

#include "app/JTItemModel.h"
#include "app/PKViewController.h"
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

    // The menu by section, built on first use.
    const std::vector<std::vector<std::shared_ptr<JTItemModel>>>& items();
    const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "KMUserCenterVC"; }

    static constexpr double kRowHeight = 44;
    static constexpr const char* kCellIdentifier = "cell";

private:
    std::shared_ptr<KMUserCenterVC> self();
    std::shared_ptr<JTItemModel> itemAt(platform::IndexPath indexPath);

    std::shared_ptr<platform::TableView> tableview_;
    std::vector<std::vector<std::shared_ptr<JTItemModel>>> items_;
};
