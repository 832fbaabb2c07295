/*
 * Lays out a vertical list of sections from heights asked of the delegate, keeping per section a
 * running sum of row heights so that row positions and visible-row queries come from binary
 * searches rather than from walking every row. Only rows inside the bounds have cells: tileNow
 * asks the data source for cells of rows that arrive and returns cells of rows that leave to pools
 * keyed by reuse identifier, and an index maps each pooled view to its pool entry. Every reload
 * and tiling pass runs through reloadGuarded, which defers requests made from inside data source
 * or delegate calls and replays them afterward. Selection and a pending swipe-to-delete are
 * tracked by index path and cleared whenever the rows are rebuilt.
 */
#include "platform/ui/TableView.h"

#include "platform/runtime/Log.h"

#include <algorithm>
#include <sstream>

namespace platform {

namespace {

// In the plain style a section header or footer gets this height only when it has a view; the
// grouped style always uses 18.
constexpr double kPlainSectionHeight = 22;
constexpr double kGroupedSectionHeight = 18;

// Formats an index path with its stream operator for log messages.
std::string describeRow(IndexPath indexPath)
{
    std::ostringstream out;
    out << indexPath;
    return out.str();
}

}

// Defaults used when a delegate leaves these methods alone: the table's fixed row height and its
// style-based header and footer heights.
double TableViewDelegate::heightForRow(TableView& table, IndexPath)
{
    return table.rowHeight();
}

double TableViewDelegate::heightForHeader(TableView& table, int section)
{
    return table.defaultHeaderFooterHeight(section, true);
}

double TableViewDelegate::heightForFooter(TableView& table, int section)
{
    return table.defaultHeaderFooterHeight(section, false);
}

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , style_(style)
{
    // A list can be pulled even while its rows fit (refresh controls).
    setAlwaysBounceVertical(true);
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    // The table keeps only a weak reference, and the same object also becomes the scroll view's
    // delegate; an expired delegate passes null there.
    auto strong = delegate.lock();
    tableDelegate_ = std::move(delegate);
    ScrollView::setDelegate(std::shared_ptr<ScrollViewDelegate>(strong));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (view == tableHeaderView_)
        return;
    // The old view is detached only while it is still a subview of this table; layoutContent then
    // places and adds the new one.
    if (tableHeaderView_ && tableHeaderView_->superview().get() == this)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    layoutContent();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (view == tableFooterView_)
        return;
    if (tableFooterView_ && tableFooterView_->superview().get() == this)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    layoutContent();
}

// Reuse.

void TableView::registerCell(const std::string& identifier, CellFactory factory)
{
    cellFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    // A pooled cell of this identifier is taken first and leaves both the pool and its index
    // before prepareForReuse resets it; only when none is pooled does the registered factory make
    // a new one, and with no factory the result is null.
    auto pooled = cellPool_.find(identifier);
    if (pooled != cellPool_.end()) {
        auto cell = pooled->second;
        cellPoolIndex_.erase(cell.get());
        cellPool_.erase(pooled);
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end() || !factory->second)
        return nullptr;
    return factory->second();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    // The index path plays no part in choosing the cell.
    return dequeueReusableCell(identifier);
}

void TableView::registerHeaderFooterView(const std::string& identifier, HeaderFooterFactory factory)
{
    headerFooterFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& identifier)
{
    // Same order as for cells: a pooled view first, then the factory, null when neither exists.
    auto pooled = headerFooterPool_.find(identifier);
    if (pooled != headerFooterPool_.end()) {
        auto view = pooled->second;
        headerFooterPoolIndex_.erase(view.get());
        headerFooterPool_.erase(pooled);
        view->prepareForReuse();
        return view;
    }
    auto factory = headerFooterFactories_.find(identifier);
    if (factory == headerFooterFactories_.end() || !factory->second)
        return nullptr;
    return factory->second();
}

void TableView::recycleCell(const std::shared_ptr<TableViewCell>& cell)
{
    if (!cell)
        return;
    // Any delete button is hidden and the cell leaves the table, whether or not it is pooled
    // afterward.
    cell->hideDeleteConfirmation();
    if (cell->superview().get() == this)
        cell->removeFromSuperview();
    // A cell with no reuse identifier is dropped rather than pooled.
    if (cell->reuseIdentifier().empty())
        return;
    // A cell already pooled is not added twice, or two rows could dequeue the same cell.
    if (cellPoolIndex_.contains(cell.get()))
        return;
    cellPoolIndex_.emplace(cell.get(), cellPool_.emplace(cell->reuseIdentifier(), cell));
}

void TableView::recycleHeaderFooter(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    if (view->superview().get() == this)
        view->removeFromSuperview();
    // Only header-footer views with an identifier are pooled; any other view is just removed from
    // the table.
    auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
    if (!reusable || reusable->reuseIdentifier().empty())
        return;
    if (headerFooterPoolIndex_.contains(reusable.get()))
        return;
    headerFooterPoolIndex_.emplace(reusable.get(), headerFooterPool_.emplace(reusable->reuseIdentifier(), reusable));
}

// A data source may hand back a cell it keeps itself; once shown again it
// must leave the pool, or a later dequeue would give it to a second row.
void TableView::claimFromPool(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    if (auto found = cellPoolIndex_.find(view.get()); found != cellPoolIndex_.end()) {
        cellPool_.erase(found->second);
        cellPoolIndex_.erase(found);
    }
    if (auto found = headerFooterPoolIndex_.find(view.get()); found != headerFooterPoolIndex_.end()) {
        headerFooterPool_.erase(found->second);
        headerFooterPoolIndex_.erase(found);
    }
}

// Loading.

void TableView::reloadData()
{
    // Discards every cell, header and footer and asks the data source for everything again.
    reloadGuarded([this] { rebuildAll(); });
}

void TableView::deleteRows(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    // The given paths and animation are ignored: any deletion rebuilds the whole table.
    reloadData();
}

void TableView::insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    reloadGuarded([this, indexPaths] {
        // Falls back to a full rebuild whenever the insertions are not pure appends at section
        // ends.
        if (!appendRowsNow(indexPaths))
            rebuildAll();
    });
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    reloadGuarded([this, indexPaths] { reloadRowsNow(indexPaths); });
}

void TableView::reloadGuarded(const std::function<void()>& work)
{
    // Called while a pass runs (for example from a data source callback), the request is only
    // recorded and runs after the current pass.
    if (reloading_) {
        reloadRequested_ = true;
        return;
    }
    // Keeps the table alive through data source calls that may release its last owner.
    auto protect = weak_from_this().lock();
    reloading_ = true;
    // Marks the table loaded so that tile and layoutSubviews treat it as having content from now
    // on.
    hasLoaded_ = true;
    work();
    // A reload asked for while one ran: once more, from the top. A data
    // source that asks on every pass would loop; a few passes are enough.
    // The same for an offset that moved while cells were asked for.
    for (int pass = 0; (reloadRequested_ || tileRequested_) && pass < 4; ++pass) {
        // A full rebuild also retiles, so a pending tile request is cleared with it.
        if (reloadRequested_) {
            reloadRequested_ = false;
            tileRequested_ = false;
            rebuildAll();
        } else {
            tileRequested_ = false;
            tileNow();
        }
    }
    // Requests still pending after four extra passes are dropped.
    reloadRequested_ = false;
    tileRequested_ = false;
    reloading_ = false;
}

void TableView::rebuildAll()
{
    // Selection and a pending delete refer to old index paths, so both are cleared before the rows
    // change.
    userCancelDelete();
    selected_.reset();
    // Cells go back to the pool before the data source is asked, so its dequeue calls can reuse
    // them.
    for (auto& [indexPath, cell] : visible_)
        recycleCell(cell);
    visible_.clear();
    for (auto& section : sections_) {
        recycleHeaderFooter(section.header);
        recycleHeaderFooter(section.footer);
    }
    sections_.clear();

    std::vector<int> rows;
    if (auto dataSource = dataSource_.lock()) {
        // Negative counts from the data source are treated as 0.
        int count = std::max(0, dataSource->numberOfSections(*this));
        std::vector<Section> built(count);
        rows.resize(count);
        for (int section = 0; section < count; ++section) {
            rows[section] = std::max(0, dataSource->numberOfRows(*this, section));
            built[section].header = makeHeaderFooter(section, true);
            built[section].footer = makeHeaderFooter(section, false);
        }
        // Without a data source, sections_ stays empty and the table shows only its own header and
        // footer.
        sections_ = std::move(built);
    }
    // Measured only after sections_ holds the new sections, because the default header and footer
    // height reads whether sections_[section] has a view.
    for (int section = 0; section < numberOfSections(); ++section)
        measureSection(sections_[section], section, rows[section]);
    layoutContent();
    // A shorter list must not leave the screen past its end.
    Point offset = contentOffset();
    // If the content now ends above the current offset, the offset moves back to the bottom, but
    // never above the minimum offset when the content is shorter than the bounds; a drag in
    // progress keeps its offset.
    double bottom = maximumContentOffset().y;
    if (offset.y > bottom && !isDragging())
        applyContentOffset({ offset.x, std::max(bottom, minimumContentOffset().y) });
    tileNow();
}

std::shared_ptr<TableViewCell> TableView::makeCell(TableViewDataSource& dataSource, IndexPath indexPath)
{
    // A null cell is replaced by an empty one so the row still has a cell; the cell leaves the
    // pool in case the data source kept a pooled one.
    auto cell = dataSource.cellForRow(*this, indexPath);
    if (!cell) {
        Log::write("TableView: the data source gave no cell for row " + describeRow(indexPath) + "; showing an empty row");
        cell = std::make_shared<TableViewCell>();
    }
    claimFromPool(cell);
    return cell;
}

std::shared_ptr<View> TableView::makeHeaderFooter(int section, bool header)
{
    // A view from the delegate wins; otherwise a non-empty title from the data source gets a new
    // header-footer view whose label shows it, and an empty title means no view.
    if (auto delegate = tableDelegate_.lock()) {
        auto view = header ? delegate->viewForHeader(*this, section) : delegate->viewForFooter(*this, section);
        if (view) {
            claimFromPool(view);
            return view;
        }
    }
    auto dataSource = dataSource_.lock();
    if (!dataSource)
        return nullptr;
    std::string title = header ? dataSource->titleForHeader(*this, section) : dataSource->titleForFooter(*this, section);
    if (title.empty())
        return nullptr;
    auto view = std::make_shared<TableViewHeaderFooterView>();
    view->textLabel()->setText(title);
    return view;
}

void TableView::Section::appendHeight(double height)
{
    rowHeights.push_back(height);
    // rowEnds holds each row's bottom relative to the first row's top: heights 44 and 60 give ends
    // 44 and 104.
    rowEnds.push_back((rowEnds.empty() ? 0 : rowEnds.back()) + height);
}

int TableView::Section::firstRowEndingBelow(double y) const
{
    double relative = y - rowsTop();
    // Index of the first row whose end lies strictly below y: with ends 44 and 104, y 44 above the
    // rows' top gives 1, since row 0 ends exactly there; past the last end it gives rowCount.
    return static_cast<int>(std::upper_bound(rowEnds.begin(), rowEnds.end(), relative) - rowEnds.begin());
}

void TableView::measureSection(Section& section, int index, int rows)
{
    auto delegate = tableDelegate_.lock();
    section.rowHeights.clear();
    section.rowEnds.clear();
    section.rowHeights.reserve(rows);
    section.rowEnds.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // Without a delegate every row gets the fixed rowHeight_; negative heights from either
        // source become 0.
        double height = delegate ? delegate->heightForRow(*this, { index, row }) : rowHeight_;
        section.appendHeight(std::max(0.0, height));
    }
    double header = delegate ? delegate->heightForHeader(*this, index) : defaultHeaderFooterHeight(index, true);
    double footer = delegate ? delegate->heightForFooter(*this, index) : defaultHeaderFooterHeight(index, false);
    section.headerHeight = std::max(0.0, header);
    section.footerHeight = std::max(0.0, footer);
}

double TableView::defaultHeaderFooterHeight(int section, bool header)
{
    if (style_ == TableViewStyle::Grouped)
        return kGroupedSectionHeight;
    if (section < 0 || section >= numberOfSections())
        return 0;
    // The plain style shows a section header or footer only if a view was made for it.
    bool shown = header ? sections_[section].header != nullptr : sections_[section].footer != nullptr;
    return shown ? kPlainSectionHeight : 0;
}

void TableView::reloadRowsNow(const std::vector<IndexPath>& indexPaths)
{
    if (!dataSource_.lock())
        return;
    for (auto indexPath : indexPaths) {
        // Invalid paths are skipped, and a delete confirmation on a reloaded row is cancelled.
        if (!isValid(indexPath))
            continue;
        if (pendingDelete_ == indexPath)
            userCancelDelete();
        if (auto shown = visible_.find(indexPath); shown != visible_.end()) {
            // The row's cell goes back to the pool, so the tileNow below asks the data source for
            // a fresh one.
            recycleCell(shown->second);
            visible_.erase(shown);
        }
    }
    // Heights may have changed; asking the delegate costs no cell.
    for (int section = 0; section < numberOfSections(); ++section)
        measureSection(sections_[section], section, sections_[section].rowCount());
    layoutContent();
    tileNow();
}

// Rows added at the ends of their sections (a next page of a list) need no
// other row measured: only the new heights are asked for, and what lies
// below them moves down. Anything else (rows in the middle, a changed
// section count, counts that do not add up) returns false and is reloaded
// whole.
bool TableView::appendRowsNow(const std::vector<IndexPath>& indexPaths)
{
    auto dataSource = dataSource_.lock();
    // The running sums are only reused when the last layout was at the current width.
    if (!dataSource || indexPaths.empty() || laidOutWidth_ != bounds().width())
        return false;
    int sectionCount = numberOfSections();
    if (dataSource->numberOfSections(*this) != sectionCount)
        return false;
    std::vector<int> added(sectionCount, 0);
    for (auto indexPath : indexPaths) {
        if (indexPath.section < 0 || indexPath.section >= sectionCount)
            return false;
        ++added[indexPath.section];
    }
    std::vector<int> oldCounts(sectionCount);
    for (int section = 0; section < sectionCount; ++section) {
        oldCounts[section] = numberOfRows(section);
        // Each section's new count must equal its old count plus the rows named for it: a section
        // of 10 rows with paths 10 and 11 inserted must now report 12.
        if (dataSource->numberOfRows(*this, section) != oldCounts[section] + added[section])
            return false;
    }
    for (auto indexPath : indexPaths) {
        int row = indexPath.row;
        // Every new row must lie in the block just past the old end, rows 10 and 11 in that
        // example.
        if (row < oldCounts[indexPath.section] || row >= oldCounts[indexPath.section] + added[indexPath.section])
            return false;
    }
    // Each new row named once: with the counts above, duplicates would leave
    // a gap.
    auto sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return false;

    userCancelDelete();
    auto delegate = tableDelegate_.lock();
    for (int index = 0; index < sectionCount; ++index) {
        auto& section = sections_[index];
        // Only the new rows' heights are asked for; earlier rows keep their sums and the running
        // ends grow from the last one.
        for (int row = oldCounts[index]; row < oldCounts[index] + added[index]; ++row) {
            double height = delegate ? delegate->heightForRow(*this, { index, row }) : rowHeight_;
            section.appendHeight(std::max(0.0, height));
        }
    }
    layoutContent();
    tileNow();
    return true;
}

// Layout.

// Places the table header, every section's header and footer and the table
// footer, and sets the content size: a cost that follows the sections, not
// the rows (their places come from the running sums). Shown cells follow.
void TableView::layoutContent()
{
    double width = bounds().width();
    bool widthChanged = laidOutWidth_ != width;
    laidOutWidth_ = width;
    // Adds the view to the table if it is not already a subview, and forces its layout only when
    // its frame moved or the width changed.
    auto place = [&](const std::shared_ptr<View>& view, Rect rect) {
        if (!view)
            return;
        bool moved = view->frame() != rect;
        view->setFrame(rect);
        if (view->superview().get() != this)
            addSubview(view);
        if (moved || widthChanged) {
            view->setNeedsLayout();
            view->layoutIfNeeded();
        }
    };

    // The y positions stack in order: a 100-high table header, a 22 section header and rows ending
    // at 88 put that section's footer at 210.
    double y = 0;
    if (tableHeaderView_) {
        place(tableHeaderView_, { 0, 0, width, tableHeaderView_->height() });
        y = tableHeaderView_->height();
    }
    for (auto& section : sections_) {
        section.headerRect = { 0, y, width, section.headerHeight };
        place(section.header, section.headerRect);
        y += section.headerHeight + (section.rowEnds.empty() ? 0 : section.rowEnds.back());
        section.footerRect = { 0, y, width, section.footerHeight };
        place(section.footer, section.footerRect);
        y += section.footerHeight;
    }
    if (tableFooterView_) {
        place(tableFooterView_, { 0, y, width, tableFooterView_->height() });
        y += tableFooterView_->height();
    }
    setContentSize({ width, y });
    // Only visible cells are placed; every other row's place is computed on demand from the
    // running sums.
    for (auto& [indexPath, cell] : visible_)
        place(cell, rectForRow(indexPath));
}

void TableView::tile()
{
    // Before the first load there are no sections, so scrolling or resizing asks for nothing.
    if (!hasLoaded_)
        return;
    if (reloading_) {
        tileRequested_ = true;
        return;
    }
    reloadGuarded([this] { tileNow(); });
}

void TableView::tileNow()
{
    // binary_search below relies on wanted being sorted; indexPathsForRowsInRect builds it in
    // section and row order.
    auto wanted = indexPathsForRowsInRect(bounds());
    // Cells of rows that left go back first, so that the rows that came
    // take them from the pool.
    for (auto shown = visible_.begin(); shown != visible_.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), shown->first)) {
            ++shown;
            continue;
        }
        // A row that scrolls away takes its delete confirmation with it.
        if (pendingDelete_ == shown->first)
            userCancelDelete();
        recycleCell(shown->second);
        shown = visible_.erase(shown);
    }
    auto dataSource = dataSource_.lock();
    if (!dataSource)
        return;
    std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> arrived;
    double width = bounds().width();
    for (auto indexPath : wanted) {
        if (visible_.contains(indexPath))
            continue;
        auto cell = makeCell(*dataSource, indexPath);
        // The data source may have reloaded the table from inside; that
        // reload runs after this pass, which must not touch what it changes.
        if (!isValid(indexPath))
            break;
        Rect rect = rectForRow(indexPath);
        // The cell takes the table's current width even if layoutContent has not yet run at that
        // width.
        rect.size.width = width;
        cell->setFrame(rect);
        if (cell->superview().get() != this)
            addSubview(cell);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        // A reused cell may carry selection from another row, so it is set from selected_ each
        // time.
        cell->setSelected(selected_ == indexPath);
        visible_[indexPath] = cell;
        arrived.emplace_back(indexPath, cell);
    }
    // The background stays behind the rows.
    if (auto delegate = tableDelegate_.lock()) {
        for (auto& [indexPath, cell] : arrived)
            delegate->willDisplayCell(*this, *cell, indexPath);
    }
}


void TableView::contentOffsetDidChange()
{
    tile();
}

void TableView::setFrame(Rect frame)
{
    Size before = bounds().size;
    ScrollView::setFrame(frame);
    if (!hasLoaded_)
        return;
    // A new width changes every placed view, so content is laid out again; a new height only
    // changes which rows show.
    if (frame.width() != laidOutWidth_) {
        layoutContent();
        tile();
    } else if (frame.height() != before.height) {
        tile();
    }
}

std::optional<std::string> TableView::performTap(Point where)
{
    // Any answer from the subviews is returned; a tap that none of them answers counts as landing
    // on the table and reports success with an empty string.
    if (auto own = View::performTap(where))
        return own;
    return std::string();
}

void TableView::layoutSubviews()
{
    // Like the platform's, a table that nobody reloaded loads when it is
    // first laid out.
    if (!hasLoaded_ && dataSource_.lock()) {
        reloadData();
        return;
    }
    // Content is laid out again only when the width differs from the width of the last layout.
    if (bounds().width() != laidOutWidth_) {
        layoutContent();
        tile();
    }
}

// What the table shows.

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return sections_[section].rowCount();
}

bool TableView::isValid(IndexPath indexPath) const
{
    // An invalid section has 0 rows, so this also rejects any out-of-range section.
    return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath indexPath) const
{
    // Only rows that currently have a cell give one; off-screen rows give null.
    auto shown = visible_.find(indexPath);
    return shown == visible_.end() ? nullptr : shown->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(visible_.size());
    for (auto& [indexPath, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> rows;
    rows.reserve(visible_.size());
    for (auto& [indexPath, cell] : visible_)
        rows.push_back(indexPath);
    return rows;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(Rect rect) const
{
    std::vector<IndexPath> rows;
    if (rect.height() <= 0)
        return rows;
    for (int index = 0; index < numberOfSections(); ++index) {
        auto& section = sections_[index];
        // Skips sections with no rows, whose rows begin at or below the rect's bottom, or whose
        // footer begins at or above its top, so all their rows lie outside.
        if (section.rowCount() == 0 || section.rowsTop() >= rect.maxY() || section.footerRect.minY() <= rect.minY())
            continue;
        // The search starts at the first row ending below the rect's top and stops at the first
        // row whose top is at or past its bottom.
        for (int row = section.firstRowEndingBelow(rect.minY()); row < section.rowCount(); ++row) {
            double top = section.rowTop(row);
            if (top >= rect.maxY())
                break;
            // A row of no height shows nothing.
            if (section.rowHeights[row] > 0)
                rows.push_back({ index, row });
        }
    }
    return rows;
}

int TableView::numberOfRowsAbove(double y) const
{
    int count = 0;
    for (auto& section : sections_) {
        if (section.rowCount() == 0)
            continue;
        // Rows that end at or above y: those before the first ending below.
        count += std::min(section.rowCount(), section.firstRowEndingBelow(y));
    }
    return count;
}

int TableView::numberOfRowsBelow(double y) const
{
    int count = 0;
    for (auto& section : sections_) {
        if (section.rowCount() == 0)
            continue;
        // Rows whose top is at or below y: their start is the end of the row
        // before, so count the running sums (shifted by one) at or past y.
        double relative = y - section.rowsTop();
        auto begin = section.rowEnds.begin();
        auto end = section.rowEnds.end() - 1;
        // With ends 44, 104 and 150 and y 60 past the rows' top, the search over 44 and 104 finds
        // 104 at index 1, so 2 - 1 = 1 row (row 2, starting at 104) starts at or below y.
        int startingAtOrBelow = static_cast<int>(end - std::lower_bound(begin, end, relative));
        // At or above the rows' top every row qualifies, including row 0, which has no earlier end
        // to search.
        if (relative <= 0)
            startingAtOrBelow = section.rowCount();
        count += startingAtOrBelow;
    }
    return count;
}

void TableView::readRow(IndexPath indexPath, const std::function<void(TableViewCell&)>& read,
    const std::function<bool(const TableViewCell&)>& worthPlacing)
{
    if (!isValid(indexPath))
        return;
    // A visible cell is read in place and stays visible; worthPlacing can decline it.
    if (auto shown = cellForRow(indexPath)) {
        if (!worthPlacing || worthPlacing(*shown))
            read(*shown);
        return;
    }
    auto dataSource = dataSource_.lock();
    // Inside a reload no temporary cell is made, and read is not called.
    if (!dataSource || reloading_)
        return;
    auto protect = weak_from_this().lock();
    // A reload the data source asks for meanwhile waits for the read.
    reloading_ = true;
    auto cell = makeCell(*dataSource, indexPath);
    // The row is checked again because the data source may have changed the counts while making
    // the cell.
    if (isValid(indexPath) && (!worthPlacing || worthPlacing(*cell))) {
        cell->setFrame(rectForRow(indexPath));
        if (cell->superview().get() != this)
            addSubview(cell);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        cell->setSelected(selected_ == indexPath);
        read(*cell);
    }
    // The temporary cell always goes back to the pool, whether or not it was read.
    recycleCell(cell);
    reloading_ = false;
    if (reloadRequested_ || tileRequested_) {
        bool reload = reloadRequested_;
        reloadRequested_ = tileRequested_ = false;
        if (reload)
            reloadData();
        else
            tile();
    }
}

std::optional<bool> TableView::rowShowsText(IndexPath indexPath, const std::function<bool(std::string_view)>& holds)
{
    auto dataSource = dataSource_.lock();
    if (!dataSource || !isValid(indexPath))
        return std::nullopt;
    bool found = false;
    // holds is no longer called after the first text that satisfies it; nullopt means the data
    // source could not list the row's texts.
    bool told = dataSource->textsForRow(*this, indexPath, [&](std::string_view text) { found = found || holds(text); });
    if (!told)
        return std::nullopt;
    return found;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    // Only visible cells are searched, so a cell that is pooled or off screen has no index path.
    for (auto& [indexPath, shown] : visible_) {
        if (shown.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (int index = 0; index < numberOfSections(); ++index) {
        auto& section = sections_[index];
        // Points in a section's header or footer, or in the table header or footer, match no row.
        if (point.y < section.rowsTop() || point.y >= section.footerRect.minY())
            continue;
        int row = section.firstRowEndingBelow(point.y);
        if (row < section.rowCount())
            return IndexPath { index, row };
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerView(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return nullptr;
    return sections_[section].header;
}

std::shared_ptr<View> TableView::footerView(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return nullptr;
    return sections_[section].footer;
}

Rect TableView::rectForRow(IndexPath indexPath) const
{
    if (!isValid(indexPath))
        return {};
    auto& section = sections_[indexPath.section];
    // Before any layout the current bounds width is used; after that, the width of the last
    // layout.
    return { 0, section.rowTop(indexPath.row), laidOutWidth_ < 0 ? bounds().width() : laidOutWidth_, section.rowHeights[indexPath.row] };
}

Rect TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    return sections_[section].headerRect;
}

Rect TableView::rectForFooter(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    return sections_[section].footerRect;
}

// Selection.

void TableView::selectRow(IndexPath indexPath, bool, TableViewScrollPosition position)
{
    if (!isValid(indexPath))
        return;
    // The previous row's cell loses its highlight only if it is a different row and has a cell.
    if (selected_ && *selected_ != indexPath) {
        if (auto previous = cellForRow(*selected_))
            previous->setSelected(false);
    }
    selected_ = indexPath;
    if (auto cell = cellForRow(indexPath))
        cell->setSelected(true);
    // The animated flag is ignored and any scroll is immediate; None leaves the offset alone.
    if (position != TableViewScrollPosition::None)
        scrollToRow(indexPath, position, false);
}

void TableView::deselectRow(IndexPath indexPath, bool)
{
    if (auto cell = cellForRow(indexPath))
        cell->setSelected(false);
    if (selected_ == indexPath)
        selected_.reset();
}

void TableView::scrollToRow(IndexPath indexPath, TableViewScrollPosition position, bool animated)
{
    if (!isValid(indexPath))
        return;
    Rect row = rectForRow(indexPath);
    double visible = bounds().height();
    Point target = contentOffset();
    // For a row spanning 440 to 484 in a 400-high view, Top targets 440, Middle 262 and Bottom 84,
    // each then clamped into the scrollable range.
    switch (position) {
    case TableViewScrollPosition::None:
        scrollRectToVisible(row, animated);
        return;
    case TableViewScrollPosition::Top:
        target.y = row.minY();
        break;
    case TableViewScrollPosition::Middle:
        target.y = row.midY() - visible / 2;
        break;
    case TableViewScrollPosition::Bottom:
        target.y = row.maxY() - visible;
        break;
    }
    setContentOffset(clampedOffset(target), animated);
}

bool TableView::userSelectRow(IndexPath indexPath)
{
    if (!isValid(indexPath) || !allowsSelection_)
        return false;
    // The delegate may pop the screen that owns this table, or reload it.
    auto protect = weak_from_this().lock();
    auto delegate = tableDelegate_.lock();
    // A pending delete is cancelled before the selection changes.
    userCancelDelete();
    if (selected_ && *selected_ != indexPath) {
        IndexPath previous = *selected_;
        deselectRow(previous, false);
        if (delegate)
            delegate->didDeselectRow(*this, previous);
        // The deselect callback may have reloaded the table, in which case the new row is not
        // selected but the tap still counts as handled.
        if (!isValid(indexPath))
            return true;
    }
    selectRow(indexPath, false);
    if (delegate)
        delegate->didSelectRow(*this, indexPath);
    return true;
}

bool TableView::userSwipeToDelete(IndexPath indexPath)
{
    auto dataSource = dataSource_.lock();
    auto delegate = tableDelegate_.lock();
    // Needs a data source that allows editing the row and a delegate that gives it the Delete
    // style.
    if (!isValid(indexPath) || !dataSource || !delegate)
        return false;
    if (!dataSource->canEditRow(*this, indexPath))
        return false;
    if (delegate->editingStyleForRow(*this, indexPath) != TableViewCellEditingStyle::Delete)
        return false;
    std::string title = delegate->titleForDeleteConfirmationButton(*this, indexPath);
    // An empty title from the delegate is replaced by "Delete".
    if (title.empty())
        title = "Delete";
    // The button sits on the row's cell, which exists while the row shows.
    if (!cellForRow(indexPath))
        scrollToRow(indexPath, TableViewScrollPosition::None, false);
    auto cell = cellForRow(indexPath);
    if (!cell)
        return false;
    userCancelDelete();
    pendingDelete_ = indexPath;
    // The button's action holds the table only weakly, so a cell kept in the pool does not keep
    // its table alive.
    std::weak_ptr<View> weakSelf = weak_from_this();
    cell->showDeleteConfirmation(title, [weakSelf] {
        if (auto self = std::static_pointer_cast<TableView>(weakSelf.lock()))
            self->userConfirmDelete();
    });
    return true;
}

bool TableView::userConfirmDelete()
{
    if (!pendingDelete_)
        return false;
    IndexPath indexPath = *pendingDelete_;
    // The pending state is cleared before the data source commits, so a reload from inside
    // commitEditingStyle finds no pending delete.
    userCancelDelete();
    auto protect = weak_from_this().lock();
    auto dataSource = dataSource_.lock();
    // The data source may have changed since the swipe, so the row is checked again.
    if (!dataSource || !isValid(indexPath))
        return false;
    dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, indexPath);
    return true;
}

void TableView::userCancelDelete()
{
    if (!pendingDelete_)
        return;
    if (auto cell = cellForRow(*pendingDelete_))
        cell->hideDeleteConfirmation();
    pendingDelete_.reset();
}

std::string TableView::deleteConfirmationTitle() const
{
    if (!pendingDelete_)
        return {};
    auto cell = cellForRow(*pendingDelete_);
    // An empty string when no delete is pending or the row's cell has no button.
    if (!cell || !cell->deleteConfirmationButton())
        return {};
    return cell->deleteConfirmationButton()->currentTitle();
}

}
