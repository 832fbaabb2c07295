#pragma once
// The common build of the three order detail screens: a grouped table of
// titled values, then the order's status; a "支 付" button under the table
// and a "取消" bar button, both offered only when the order's status text is
// exactly "1" (decided once, when the screen loads). Photo rows ("查看")
// open the picture in the image viewer, "nopicture_01" when it cannot be
// had. A screen shows the record it was given for its whole life.

#include "base/PKViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class JTOrderDetailVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr const char* kCancelHandler = "CancelOrder.ashx";
    static constexpr const char* kCancelFailedText = "取消订单失败";
    static constexpr const char* kLookText = "查看";
    static constexpr const char* kStatusTitle = "处理状态";

    // The value of a first-section row.
    struct RowValue {
        std::string text;
        bool theme = false; // theme colour, else black
        bool look = false; // a "查看" row that reacts to a tap
    };

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    // The table and the pay button follow the view's height.
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::vector<std::string>>& arrLeft() const { return arrLeft_; }
    const std::shared_ptr<platform::Button>& btnRight() const { return btnRight_; }
    const std::shared_ptr<platform::Button>& payButton() const { return payButton_; }

    // The bar's "取消".
    void GoCancel();
    // "支 付".
    void gotoPay();

    int numberOfSections(platform::TableView&) override;
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 45; }
    double heightForHeader(platform::TableView&, int) override { return 10; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // What a screen shows of its order: the order's kind, number, amount and
    // status texts, and the first section's rows with their titles.
    struct Row {
        std::string title;
        RowValue value;
    };
    struct Order {
        std::string categoryID;
        platform::Text orderNo;
        platform::Text amount;
        platform::Text status;
        std::vector<Row> rows;
    };

protected:
    virtual std::string screenTitle() const = 0;
    // Empty while the screen has no record.
    virtual Order order() const = 0;
    // A tap on a "查看" row of the first section.
    virtual void lookRow(int row) = 0;

    // Loads the picture at `url` and shows it in the image viewer.
    void showPhoto(const std::string& url);

private:
    RowValue rowValue(int row) const;
    void setupBar();
    void setupPayButton();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::vector<std::string>> arrLeft_;
    std::shared_ptr<platform::Button> btnRight_;
    std::shared_ptr<platform::Button> payButton_;
};

// The detail screen of one kind of order record.
template <typename Model>
class JTOrderDetailOf : public JTOrderDetailVC {
public:
    using JTOrderDetailVC::JTOrderDetailVC;

    const std::shared_ptr<Model>& model() const { return model_; }
    void setModel(std::shared_ptr<Model> model) { model_ = std::move(model); }

protected:
    std::shared_ptr<Model> model_;
};
