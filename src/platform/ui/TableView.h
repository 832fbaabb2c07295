#pragma once
// A list of rows in sections. The data source says how many sections and
// rows there are and gives a cell per row; the delegate gives heights,
// section header and footer views, and hears of selection.
//
// Only the rows in the visible rectangle have cells. reloadData() reads the
// row counts and every row's height from the delegate (no cell is built for
// that) and keeps running sums of the heights, so that finding the rows at
// an offset is a binary search; the cells of the rows that show are then
// asked of the data source. Whenever the content offset or the size changes,
// rows that come into view get a cell and cells whose rows left go back to
// the reuse pool. cellForRow(indexPath) is the cell of a row that shows, and
// null for any other row, so a screen keeps what a row holds in its model,
// never in a cell. The layout in content coordinates, top to bottom: the
// table header view, then per section its header, its rows and its footer,
// then the table footer view. A list that grows by pages says so with
// insertRows, which measures only the new rows.
//
// Reuse: cells that leave the screen, and on every reload the cells shown so
// far, go to a pool keyed by their reuse identifier, and dequeueReusableCell
// hands them out again (or makes one from a registered factory). A cell
// without an identifier is never reused. A reload keeps the content offset
// (pulled back inside the content when the content got shorter). A reload
// that the data source or delegate starts while a reload runs is done once
// the running one has finished, never inside it.
//
// Selection is single: selecting a row deselects the one before. A reload
// clears it. userSelectRow() is what a finger does: select, then tell the
// delegate; the table and the delegate stay alive while it runs, so a
// didSelectRow that reloads or pops the screen is safe.
//
// Swipe to delete: a row offers a delete button only when the data source's
// canEditRow (default true) allows it and the delegate's editingStyleForRow
// answers Delete (default None: rows are not deletable unless a screen says
// so). The button's title comes from titleForDeleteConfirmationButton
// ("Delete" unless the delegate says otherwise); confirming calls the data
// source's commitEditingStyle. The button goes away when its row scrolls out.
//
// Touches: a tap on a row is its cell's; a tap where no row is (below the
// last row, between sections, on a header that takes no touch) stays with
// the table, which tracks every touch inside it as a phone's list does, so
// nothing that holds the table (a dimmed layer that closes a menu) acts.

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Automatic, Fade, Right, Left, Top, Bottom, Middle };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    // A null cell shows as an empty row (and is logged).
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) = 0;
    // "" for none. A title makes a plain header or footer view with the text.
    virtual std::string titleForHeader(TableView&, int section) { return {}; }
    virtual std::string titleForFooter(TableView&, int section) { return {}; }
    virtual bool canEditRow(TableView&, IndexPath) { return true; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) { }
    // The texts a row's cell would show, read from the row's model without
    // making the cell: a search over a long list rules out the rows that hold
    // none of what it looks for at the cost of their texts alone. A source
    // that can tell calls `text` with every text the cell shows (an empty
    // row calls it with none) and returns true; one that names too few texts
    // hides its rows from searches. The default cannot tell: false, and the
    // row is read in its cell.
    virtual bool textsForRow(TableView&, IndexPath, const std::function<void(std::string_view)>& text) { return false; }
};

class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    // Defaults: the table's rowHeight; for headers and footers the table's
    // section header/footer height when the section has a title or a view
    // (a grouped table always has them), else 0.
    virtual double heightForRow(TableView& table, IndexPath indexPath);
    virtual double heightForHeader(TableView& table, int section);
    virtual double heightForFooter(TableView& table, int section);
    virtual std::shared_ptr<View> viewForHeader(TableView&, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int section) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) { }
    virtual void didSelectRow(TableView&, IndexPath) { }
    virtual void didDeselectRow(TableView&, IndexPath) { }
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath) { return TableViewCellEditingStyle::None; }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "Delete"; }
};

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    static constexpr Color separatorColor() { return Color::rgb(200, 199, 204); }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets insets) { separatorInset_ = insets; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    // Views above the first and below the last section; they keep their
    // height and take the table's width.
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Reuse.
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    template<typename Cell>
    void registerCellClass(const std::string& identifier)
    {
        registerCell(identifier, [identifier] { return std::make_shared<Cell>(TableViewCellStyle::Default, identifier); });
    }
    // A pooled cell with the identifier, else a new one from its factory,
    // else null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, IndexPath indexPath);
    void registerHeaderFooterView(const std::string& identifier, HeaderFooterFactory factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& identifier);

    // Loading. reloadRows re-asks the given rows; deleteRows and
    // insertRows expect the data source to have changed already. Rows
    // inserted at the ends of their sections are built, measured and placed
    // alone, so that a long list grows by a page at the cost of the page;
    // other inserts reload the table.
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);

    // What the table shows (after the last reload).
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    bool isValid(IndexPath indexPath) const;
    // The cell of a row that shows; null for rows off the screen.
    std::shared_ptr<TableViewCell> cellForRow(IndexPath indexPath) const;
    // The cells of the rows that show, in display order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The rows whose rectangles meet `rect` (content coordinates), in
    // display order; a cost that follows the rows found, not the list.
    std::vector<IndexPath> indexPathsForRowsInRect(Rect rect) const;
    // How many rows end at or above y / start at or below y (content
    // coordinates): the rows beyond the edges of what shows.
    int numberOfRowsAbove(double y) const;
    int numberOfRowsBelow(double y) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // Lets `read` look at a row without bringing it on screen, as a reader
    // of the whole list does: a row that shows is read in its own cell; for
    // any other the data source makes a cell, placed where the row lies, and
    // it goes back to the pool after `read`. Nothing else changes.
    // `worthPlacing`, when given, sees such a cell first, as the data source
    // made it: a row it turns down is not placed, laid out or read (a
    // search over a long list places only the rows that may match).
    void readRow(IndexPath indexPath, const std::function<void(TableViewCell&)>& read,
        const std::function<bool(const TableViewCell&)>& worthPlacing = {});
    // Whether the row shows a text that `holds` accepts, told by the data
    // source's textsForRow with no cell made; nothing when the source cannot
    // tell (the row's cell must then be read, as readRow does).
    std::optional<bool> rowShowsText(IndexPath indexPath, const std::function<bool(std::string_view)>& holds);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::shared_ptr<View> headerView(int section) const;
    std::shared_ptr<View> footerView(int section) const;
    // Content coordinates; empty rectangles for what does not exist.
    Rect rectForRow(IndexPath indexPath) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;

    // Selection from code: no delegate calls.
    void selectRow(IndexPath indexPath, bool animated, TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRow(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void scrollToRow(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // What a finger does. Each returns false, doing nothing, for a row that
    // does not exist or an action the table does not offer.
    bool userSelectRow(IndexPath indexPath);
    bool userSwipeToDelete(IndexPath indexPath);
    bool userConfirmDelete();
    void userCancelDelete();
    // The row whose delete button shows, and the button's title.
    std::optional<IndexPath> deleteConfirmationIndexPath() const { return pendingDelete_; }
    std::string deleteConfirmationTitle() const;

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    std::string typeName() const override { return "TableView"; }
    std::optional<std::string> performTap(Point where) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        double headerHeight = 0;
        double footerHeight = 0;
        // Per row: its height, and the sum of the heights up to and
        // including it (where the row ends, from the first row's top).
        std::vector<double> rowHeights;
        std::vector<double> rowEnds;
        // Filled by layoutContent.
        Rect headerRect;
        Rect footerRect;
        int rowCount() const { return static_cast<int>(rowHeights.size()); }
        double rowsTop() const { return headerRect.maxY(); }
        double rowTop(int row) const { return rowsTop() + (row > 0 ? rowEnds[row - 1] : 0); }
        void appendHeight(double height);
        // The first row that ends below y (content coordinates); rowCount()
        // when none does.
        int firstRowEndingBelow(double y) const;
    };

    void reloadGuarded(const std::function<void()>& work);
    void rebuildAll();
    std::shared_ptr<TableViewCell> makeCell(TableViewDataSource& dataSource, IndexPath indexPath);
    std::shared_ptr<View> makeHeaderFooter(int section, bool header);
    void measureSection(Section& section, int index, int rows);
    void recycleCell(const std::shared_ptr<TableViewCell>& cell);
    void recycleHeaderFooter(const std::shared_ptr<View>& view);
    void claimFromPool(const std::shared_ptr<View>& view);
    void reloadRowsNow(const std::vector<IndexPath>& indexPaths);
    bool appendRowsNow(const std::vector<IndexPath>& indexPaths);
    void layoutContent();
    double defaultHeaderFooterHeight(int section, bool header);
    // Gives cells to the rows that show and takes them from rows that left.
    void tile();
    void tileNow();

    friend class TableViewDelegate;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = kDefaultRowHeight;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    EdgeInsets separatorInset_ { 0, 15, 0, 0 };
    bool allowsSelection_ = true;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;

    std::vector<Section> sections_;
    // The cells of the rows that show.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFooterFactories_;
    std::multimap<std::string, std::shared_ptr<TableViewCell>> cellPool_;
    std::multimap<std::string, std::shared_ptr<TableViewHeaderFooterView>> headerFooterPool_;
    // Where each pooled view sits in its pool, so that recycling and claiming
    // a view do not search the pool: a long list recycles every row on reload.
    std::unordered_map<const View*, decltype(cellPool_)::iterator> cellPoolIndex_;
    std::unordered_map<const View*, decltype(headerFooterPool_)::iterator> headerFooterPoolIndex_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pendingDelete_;
    bool hasLoaded_ = false;
    bool reloading_ = false;
    bool reloadRequested_ = false;
    bool tileRequested_ = false;
    double laidOutWidth_ = -1;
};

}
