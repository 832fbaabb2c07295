#pragma once
// The address of a row in a table (section, row) or of an item in a
// collection (section, item). Ordered section first, so sorting a list of
// index paths gives display order.

#include <compare>
#include <iosfwd>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return { section, row }; }
    static IndexPath forItem(int item, int section) { return { section, item }; }

    // Collections speak of items; an item is stored as the row.
    int item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
    bool operator==(const IndexPath&) const = default;
};

// "[section, row]": readable in test failures and logs.
std::ostream& operator<<(std::ostream& out, const IndexPath& indexPath);

}
