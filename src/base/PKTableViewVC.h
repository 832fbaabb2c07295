#pragma once
// The base of the list screens: a base screen that owns one table and its
// rows, with a pull-down control above the table and a pull-up control
// below it. Both route to one paging hook, BeginFresh(0) for the first page
// and BeginFresh(1) for the next one, which each list screen overrides:
//
//   void BeginFresh(int flag) override
//   {
//       param.PageNum = flag == 0 ? 1 : param.PageNum + 1;
//       PKRequestTool::requestWithURL("GetWalletList.ashx", param.toParams(), ModelClass<Row>(),
//           [self](RecordList<Row> rows, int code) { ...setRows / appendRows...; self->EndFresh(flag); },
//           [self](auto&) { ...step PageNum back for a next page...; self->EndFresh(flag); });
//   }
//
// ShowFresh(flag) starts a control in code (it then calls the hook);
// EndFresh(flag) stops it. While one control of the list refreshes, the
// other one's pulls and starts are refused (it stops at once and the hook is
// not called): a first page arriving after a next page would otherwise
// replace the appended rows, and the page number would no longer say which
// page the rows end on.
//
// The rows are kept type-erased, as shared_ptr<Row> in std::any; each list
// screen decides its row record and reads rows back with rowAt<Row>(i).

#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

using PKRows = std::vector<std::any>;

class PKTableViewVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    // A plain table, made when the view loads; no back button of its own.
    PKTableViewVC();
    // A plain table and a back button showing `backImage`.
    explicit PKTableViewVC(std::shared_ptr<platform::Image> backImage);
    // A table of `style` (the app uses Grouped) with the screen's bounds,
    // made at once; no back button of its own.
    explicit PKTableViewVC(platform::TableViewStyle style);

    void viewDidLoad() override;

    // The paging hook: 0 the first page, anything else the next page.
    // Nothing here: a list that never overrides it stays refreshing.
    virtual void BeginFresh(int flag);
    void HeadFresh();
    void FootFresh();
    // Starts the footer's refreshing for a non-zero flag, the header's for 0
    // (which then calls BeginFresh with the same meaning).
    void ShowFresh(int flag);
    // Ends the footer's refreshing for a non-zero flag, the header's for 0.
    void EndFresh(int flag);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // A screen may install its own table (with its own refresh controls);
    // ShowFresh and EndFresh act on whatever table is here at the time.
    void setTableView(std::shared_ptr<platform::TableView> tableView);
    PKRows& dataArray() { return dataArray_; }
    const PKRows& dataArray() const { return dataArray_; }
    void setDataArray(PKRows rows) { dataArray_ = std::move(rows); }

    // Typed access to the rows.
    template <class Row>
    std::shared_ptr<Row> rowAt(std::size_t index) const
    {
        if (index >= dataArray_.size())
            return nullptr;
        auto row = std::any_cast<std::shared_ptr<Row>>(&dataArray_[index]);
        return row ? *row : nullptr;
    }
    template <class Row>
    void setRows(const platform::RecordList<Row>& rows)
    {
        dataArray_.clear();
        appendRows(rows);
    }
    template <class Row>
    void appendRows(const platform::RecordList<Row>& rows)
    {
        for (auto& row : rows)
            dataArray_.emplace_back(row);
    }
    // A next page: appends the rows and shows them under the ones shown,
    // building cells for the new rows only (a long list pulled page by page
    // would otherwise rebuild every row it has on every pull). `section` is
    // the table section that shows dataArray.
    template <class Row>
    void appendPage(const platform::RecordList<Row>& rows, int section = 0)
    {
        std::size_t first = dataArray_.size();
        appendRows(rows);
        insertShownRows(first, section);
    }

    // Tells the table that the rows of dataArray from `first` to the end
    // are new rows of `section`.
    void insertShownRows(std::size_t first, int section = 0);

    // The refresh controls of the current table, or null when removed.
    std::shared_ptr<platform::RefreshHeader> refreshHeader() const;
    std::shared_ptr<platform::RefreshFooter> refreshFooter() const;

    // One section with a row per entry of dataArray; no cells here.
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "PKTableViewVC"; }

private:
    std::shared_ptr<platform::TableView> tableView_;
    PKRows dataArray_;
};
