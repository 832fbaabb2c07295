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
// PKTableViewVC itself keeps no rows: a list screen derives from
// PKListVC<Row>, which holds its rows typed as shared_ptr<Row>. A screen that
// shows several kinds of record in one list names them all,
// PKListVC<A, B, ...>, and each row holds one of them; rowAt<A>(i) is null
// for a row of another kind.

#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

// One row of a list of `Rows`: the record itself for one kind, else one of
// the kinds.
template <class... Rows>
struct PKRowOf {
    using type = std::variant<std::shared_ptr<Rows>...>;
};
template <class Row>
struct PKRowOf<Row> {
    using type = std::shared_ptr<Row>;
};
template <class... Rows>
using PKRow = typename PKRowOf<Rows...>::type;

// The record of kind `Wanted` that `row` holds, or null.
template <class Wanted, class... Rows>
std::shared_ptr<Wanted> PKRowAs(const PKRow<Rows...>& row)
{
    static_assert((std::is_same_v<Wanted, Rows> || ...), "not a row kind of this list");
    if constexpr (sizeof...(Rows) == 1) {
        return row;
    } else {
        auto held = std::get_if<std::shared_ptr<Wanted>>(&row);
        return held ? *held : nullptr;
    }
}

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
    // Tells the table that the rows from `first` to the end are new rows
    // of `section`.
    void insertShownRows(std::size_t first, int section = 0);

    // How many rows the list holds; none here.
    virtual std::size_t rowCount() const { return 0; }

    // The refresh controls of the current table, or null when removed.
    std::shared_ptr<platform::RefreshHeader> refreshHeader() const;
    std::shared_ptr<platform::RefreshFooter> refreshFooter() const;

    // One section with a row per row held; no cells here.
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "PKTableViewVC"; }

private:
    std::shared_ptr<platform::TableView> tableView_;

protected:
    // Drops every row; called when the view loads.
    virtual void clearRows() { }
};

// A list screen whose rows are records of `Rows` (one kind or several).
template <class... Rows>
class PKListVC : public PKTableViewVC {
public:
    static_assert(sizeof...(Rows) > 0, "a list needs a row kind");
    using Row = PKRow<Rows...>;
    using RowList = std::vector<Row>;
    using First = std::tuple_element_t<0, std::tuple<Rows...>>;

    using PKTableViewVC::PKTableViewVC;

    RowList& dataArray() { return dataArray_; }
    const RowList& dataArray() const { return dataArray_; }
    void setDataArray(RowList rows) { dataArray_ = std::move(rows); }
    std::size_t rowCount() const override { return dataArray_.size(); }

    // The row at `index` as a `Wanted`, or null past the end or for a row
    // of another kind.
    template <class Wanted = First>
    std::shared_ptr<Wanted> rowAt(std::size_t index) const
    {
        if (index >= dataArray_.size())
            return nullptr;
        return PKRowAs<Wanted, Rows...>(dataArray_[index]);
    }
    template <class Record>
    void setRows(const platform::RecordList<Record>& rows)
    {
        dataArray_.clear();
        appendRows(rows);
    }
    template <class Record>
    void appendRows(const platform::RecordList<Record>& rows)
    {
        for (auto& row : rows)
            dataArray_.emplace_back(row);
    }
    // A next page: appends the rows and shows them under the ones shown,
    // building cells for the new rows only (a long list pulled page by page
    // would otherwise rebuild every row it has on every pull). `section` is
    // the table section that shows dataArray.
    template <class Record>
    void appendPage(const platform::RecordList<Record>& rows, int section = 0)
    {
        std::size_t first = dataArray_.size();
        appendRows(rows);
        insertShownRows(first, section);
    }

protected:
    void clearRows() override { dataArray_.clear(); }

private:
    RowList dataArray_;
};
