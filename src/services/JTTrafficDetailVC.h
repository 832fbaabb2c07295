#pragma once
// One ticket of a violation-handling order in six rows: number, time, place,
// what it was, fine and points, each value as received. The place and the
// description rows grow with their text.

#include "base/PKViewController.h"
#include "platform/ui/TableView.h"
#include "base/JTTrafficTicketModel.h"

#include <memory>
#include <string>
#include <vector>

class JTTrafficDetailVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const std::shared_ptr<JTTrafficTicketModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTTrafficTicketModel> model) { model_ = std::move(model); }

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& dataSource() const { return dataSource_; }

    int numberOfSections(platform::TableView&) override { return 1; }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }

    std::string typeName() const override { return "JTTrafficDetailVC"; }

private:
    // The value of row `row` (0 to 5) of the shown ticket.
    std::string valueForRow(int row) const;
    // Width of the value label, and the height its text needs there.
    static double valueWidth();
    double valueHeight(int row) const;

    std::shared_ptr<JTTrafficTicketModel> model_;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> dataSource_;
};
