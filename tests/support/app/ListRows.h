#pragma once
// Helpers for the tests of long lists whose rows tell their texts without a
// cell (TableViewDataSource::textsForRow): a screen that counts the cells it
// makes, and the texts a row shows in its cell against those it tells.

#include "platform/shell/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace listrows {

// `Screen` counting the cells it is asked for.
template <class Screen>
class CellsCounted : public Screen {
public:
    using Screen::Screen;

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override
    {
        ++cellsMade;
        return Screen::cellForRow(tableView, indexPath);
    }

    int cellsMade = 0;
};

// Searches `screen`'s list from its top for `text`, as a finder does, and
// checks that it finds the row at `row` beyond the screen, having made a
// cell only for the `cells` rows there that may hold the text. Call it
// inside ASSERT_NO_FATAL_FAILURE: a search that finds nothing ends the test.
template <class Screen>
void expectFoundBeyondTheScreen(const platform::Driver& driver, CellsCounted<Screen>& screen, const std::string& text, platform::IndexPath row, int cells)
{
    auto table = screen.tableView();
    table->setContentOffset({ 0, table->minimumContentOffset().y });
    screen.cellsMade = 0;
    auto found = driver.find(platform::Query::text(text));
    ASSERT_TRUE(found.ok()) << found.error;
    EXPECT_EQ(found.element.offscreenRow, row);
    EXPECT_EQ(screen.cellsMade, cells);
}

// The texts of the labels in `view`, as a reader of the screen finds them.
inline void addShownTexts(const platform::View& view, std::multiset<std::string>& texts)
{
    if (view.isHidden())
        return;
    if (dynamic_cast<const platform::Label*>(&view) && !view.visibleText().empty())
        texts.insert(view.visibleText());
    for (auto& child : view.subviews())
        addShownTexts(*child, texts);
}

// What the row at `indexPath` shows in a cell the source makes for it.
inline std::multiset<std::string> cellTexts(platform::TableViewDataSource& source, platform::TableView& table, platform::IndexPath indexPath)
{
    std::multiset<std::string> texts;
    if (auto cell = source.cellForRow(table, indexPath))
        addShownTexts(*cell, texts);
    return texts;
}

// What the source tells of the row without a cell (its empty texts left out,
// as a cell's empty label shows nothing), or nothing when it cannot tell.
inline std::optional<std::multiset<std::string>> toldTexts(platform::TableViewDataSource& source, platform::TableView& table, platform::IndexPath indexPath)
{
    std::multiset<std::string> texts;
    bool told = source.textsForRow(table, indexPath, [&](std::string_view text) {
        if (!text.empty())
            texts.insert(std::string(text));
    });
    if (!told)
        return std::nullopt;
    return texts;
}

}
