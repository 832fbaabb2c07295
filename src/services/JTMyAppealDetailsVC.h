#pragma once
// One parking-ticket appeal, "申诉详情": fee, order number, time, place and
// photo, the status and, once there is one, the operator's answer. The bar's
// "取消" cancels the appeal (shown at "1", "4", "6" and "7"); "支 付" opens the
// payment screen for the fee (usable at "6" only). The screen shows the
// record it was given and asks the server for nothing else.

#include "base/JTAppealListModel.h"

#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class JTMyAppealDetailsVC : public PKViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
public:
    static constexpr const char* kCancelHandler = "CancelAppeal.ashx";
    static constexpr const char* kCancelFailedText = "取消申诉失败";
    static constexpr const char* kPlaceholderImage = "nopicture_01";
    static constexpr double kRowHeight = 50;

    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const std::shared_ptr<JTAppealListModel>& model() const { return model_; }
    // Set before the push.
    void setModel(std::shared_ptr<JTAppealListModel> model) { model_ = std::move(model); }

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::vector<std::string>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::Button>& btnRight() const { return btnRight_; }
    const std::shared_ptr<platform::Button>& payButton() const { return payButton_; }

    // "取消": CancelAppeal.ashx, no confirmation.
    void cancelAppeal();
    // Cancels `appeal` (this screen's "取消" and the appeal list's): first
    // closes a payment of its fee that waits at a payment app, then asks the
    // server; `cancelled` runs after the server's success, which is told.
    static void cancel(const std::shared_ptr<JTAppealListModel>& appeal, std::function<void()> cancelled);
    // "支 付": the payment screen with the appeal's order number and fee.
    void pay();
    // The photo row: loads AppealPic, then opens the image viewer.
    void showPhoto();

    // Table.
    int numberOfSections(platform::TableView&) override { return static_cast<int>(dataSource_.size()); }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // The image viewer's zooming, as its host.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    std::string typeName() const override { return "JTMyAppealDetailsVC"; }

private:
    void setupNavigationBar();
    void setupTable();
    void setupPayButton();
    std::string valueText(const std::string& title) const;
    double replyLabelHeight() const;

    std::shared_ptr<JTAppealListModel> model_;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::vector<std::string>> dataSource_;
    std::shared_ptr<platform::Button> btnRight_;
    std::shared_ptr<platform::Button> payButton_;
};
