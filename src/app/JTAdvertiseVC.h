#pragma once
// The notice list "公告": the operator's notices, a page at a time. A pull
// down loads page 1 again and replaces the rows; a pull up appends the next
// page. A transport failure on the first page shows the network-failure
// overlay (its reload button starts over), another code the no-content
// overlay; a failed next page only steps the page number back. No message
// is shown. A tap on a row opens the notice.

#include "app/JTAdvertiseModel.h"
#include "app/JTAdvertiseParam.h"
#include "base/PKTableViewVC.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class JTAdvertiseVC : public PKListVC<JTAdvertiseModel> {
public:
    static constexpr double kRowHeight = 70;

    using PKListVC::PKListVC;

    void viewDidLoad() override;
    void BeginFresh(int flag) override;
    void loadAgain() override;

    // The request record, made on first use and kept for the screen's life.
    JTAdvertiseParam& param() { return param_; }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    // A row tells its texts from its notice, as its cell shows them.
    bool textsForRow(platform::TableView&, platform::IndexPath indexPath, const std::function<void(std::string_view)>& text) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTAdvertiseVC"; }

private:
    void loadFirstPage();
    void loadNextPage();

    JTAdvertiseParam param_;
};
