/*
 * Builds the list-screen base: viewDidLoad makes a plain table unless the style constructor
 * already made one, registers the screen as the table's data source and delegate, and attaches
 * both refresh controls, whose pulls go through HeadFresh and FootFresh to BeginFresh. ShowFresh,
 * EndFresh and the control getters look the controls up on the current table at each call, so they
 * do nothing while no table or control exists. Rows are kept by subclasses through rowCount and
 * clearRows.
 */
#include "base/PKTableViewVC.h"

#include "platform/ui/Screen.h"

using platform::RefreshFooter;
using platform::RefreshHeader;

PKTableViewVC::PKTableViewVC() = default;

PKTableViewVC::PKTableViewVC(std::shared_ptr<platform::Image> backImage)
    : PKViewController(std::move(backImage))
{
}

PKTableViewVC::PKTableViewVC(platform::TableViewStyle style)
    : tableView_(std::make_shared<platform::TableView>(platform::Screen::mainBounds(), style))
{
}

void PKTableViewVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    // Runs before any table set-up; being virtual, it empties the dataArray of a PKListVC, so a
    // reloaded view starts with no rows.
    clearRows();
    if (!tableView_)
        tableView_ = std::make_shared<platform::TableView>(platform::Screen::mainBounds(), platform::TableViewStyle::Plain);
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    auto self = sharedSelf(this);
    // Handed over as weak pointers, so the table does not own its screen.
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);

    RefreshFooter::attach(tableView_, weakAction(*this, &PKTableViewVC::FootFresh));
    RefreshHeader::attach(tableView_, weakAction(*this, &PKTableViewVC::HeadFresh));
}

void PKTableViewVC::BeginFresh(int) { }

// A first page that lands after a next page would replace the appended rows
// and leave PageNum pointing past them; a next page that lands after a first
// page would be appended to the wrong list. So while one control refreshes,
// the other one's start is refused: it stops again at once.
void PKTableViewVC::HeadFresh()
{
    if (auto footer = refreshFooter(); footer && footer->isRefreshing()) {
        // Stops the header that was just pulled, not the busy footer.
        EndFresh(0);
        return;
    }
    BeginFresh(0);
}

void PKTableViewVC::FootFresh()
{
    if (auto header = refreshHeader(); header && header->isRefreshing()) {
        EndFresh(1);
        return;
    }
    BeginFresh(1);
}

void PKTableViewVC::ShowFresh(int flag)
{
    // Any non-zero flag means the footer, so ShowFresh(2) also starts it.
    if (flag != 0) {
        if (auto footer = refreshFooter())
            footer->beginRefreshing();
    } else if (auto header = refreshHeader()) {
        header->beginRefreshing();
    }
}

void PKTableViewVC::EndFresh(int flag)
{
    if (flag != 0) {
        if (auto footer = refreshFooter())
            footer->endRefreshing();
    } else if (auto header = refreshHeader()) {
        header->endRefreshing();
    }
}

void PKTableViewVC::setTableView(std::shared_ptr<platform::TableView> tableView)
{
    tableView_ = std::move(tableView);
}

void PKTableViewVC::insertShownRows(std::size_t first, int section)
{
    if (!tableView_)
        return;
    std::vector<platform::IndexPath> added;
    // With rowCount() 25 and first 20 this gives rows 20 to 24 of `section`; a first at or past
    // rowCount() gives none and the table is not told anything.
    for (std::size_t row = first; row < rowCount(); ++row)
        added.push_back({ section, static_cast<int>(row) });
    if (added.empty())
        return;
    tableView_->insertRows(added, platform::TableViewRowAnimation::None);
}

std::shared_ptr<RefreshHeader> PKTableViewVC::refreshHeader() const
{
    // Null before a table exists, so callers must check the result.
    return tableView_ ? RefreshHeader::of(*tableView_) : nullptr;
}

std::shared_ptr<RefreshFooter> PKTableViewVC::refreshFooter() const
{
    return tableView_ ? RefreshFooter::of(*tableView_) : nullptr;
}

// The section is not looked at: every section reports the full row count.
int PKTableViewVC::numberOfRows(platform::TableView&, int)
{
    return static_cast<int>(rowCount());
}

std::shared_ptr<platform::TableViewCell> PKTableViewVC::cellForRow(platform::TableView&, platform::IndexPath)
{
    // No cell here; each list screen overrides this.
    return nullptr;
}
