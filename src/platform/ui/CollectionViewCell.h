#pragma once
// One item of a collection view: a content view for what the item shows,
// and the selection state. Cells are reused like
// table cells (see CollectionView.h): prepareForReuse() runs before a cell
// is handed out again.
//
// Subclasses build their content in contentView(), which exists from the
// constructor on; it is attached to the cell when the cell first enters a
// view tree.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class CollectionViewCell : public View {
public:
    CollectionViewCell();
    explicit CollectionViewCell(Rect frame);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<View> contentView() const { return contentView_; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);

    virtual void prepareForReuse();

    void layoutSubviews() override;
    std::string typeName() const override { return "CollectionViewCell"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    std::optional<std::string> performTap(Point where) override;


private:
    friend class CollectionView;

    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
};

}
