#pragma once
// The tickets of one violation-handling order, one row each; a row opens the
// ticket's detail. The list is the screen's own copy, taken when it is set,
// so later changes to the order record do not reach it.

#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/TableView.h"
#include "base/JTTrafficTicketModel.h"

#include <memory>
#include <string>

class JTTrafficListVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const platform::RecordList<JTTrafficTicketModel>& TrafficTicketList() const { return TrafficTicketList_; }
    void setTrafficTicketList(const platform::RecordList<JTTrafficTicketModel>& list);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int numberOfSections(platform::TableView&) override { return 1; }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 60; }
    double heightForHeader(platform::TableView&, int) override { return 10; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTTrafficListVC"; }

private:
    platform::RecordList<JTTrafficTicketModel> TrafficTicketList_;
    std::shared_ptr<platform::TableView> tableView_;
};
