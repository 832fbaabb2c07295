#pragma once
// The menu of the three records the vehicle services ask for: the driving
// licence, the ID card and the delivery addresses. It sends no request; the
// screens it opens load and save their own records.
//
// It is shown in two ways. Right after registration (flag 1, pushed with the
// plain constructor) it is a step the user finishes or skips: the back
// button is hidden and "跳过完善资料" puts a fresh home screen at the root
// with the new user still signed in. From the user centre (flag 0, made
// with the back image "login_09") it is an ordinary menu with a back button
// and no skip button.

#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class JTDataAdminVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // 1 after registration, 0 otherwise. Set it before the screen is shown.
    int flag() const { return flag_; }
    void setFlag(int flag);

    // The skip button's action: a new home screen on a new stack at the
    // window's root; the stored account is left alone.
    void jumpData();
    // Gives this screen's navigation item the app's back item, so a screen
    // pushed without a back image of its own shows it.
    void backItem();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& arrTitle() const { return arrTitle_; }
    const std::shared_ptr<platform::Button>& skipButton() const { return skipButton_; }

    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return kNoHeight; }
    double heightForFooter(platform::TableView&, int) override { return kNoHeight; }
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTDataAdminVC"; }

    static constexpr double kRowHeight = 45;
    static constexpr double kNoHeight = 0.01;

private:
    void setupTable();
    void setupSkipButton();
    void applyFlag();
    void openDriveLicence();
    void openIDCard();
    void openAddresses();

    int flag_ = 0;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> arrTitle_;
    std::shared_ptr<platform::Button> skipButton_;
};
