#pragma once
// One row of a table. Like the platform's cell it has a content view that
// holds the standard parts (image, text, detail text) and whatever a
// subclass adds, and an accessory at the right edge (a disclosure chevron, a
// check mark or a view of the caller's). The style decides which labels
// exist and where they sit: Default has no detail label, Value1 puts the
// detail at the right of the same line, Subtitle under the text.
//
// Cells are reused: a table keeps the cells of rows it no longer shows under
// their reuse identifier and hands them out again, after prepareForReuse(),
// so a data source must set everything a row shows each time.
//
// The cell's own parts (content view, labels, image view) are its children
// from its constructor on, so a subclass adds its parts there too.

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }
    // Null in the Default style.
    std::shared_ptr<Label> detailTextLabel() const { return detailTextLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view in place of the standard accessory.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets insets) { separatorInset_ = insets; }

    // The delete button a swipe reveals, or null while none shows.
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
    bool isShowingDeleteConfirmation() const { return deleteButton_ != nullptr; }

    // Called before the table hands the cell out again: clears selection,
    // highlight and a shown delete button. Subclasses reset their own state
    // and call this.
    virtual void prepareForReuse();

    void layoutSubviews() override;

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "TableViewCell"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    std::optional<std::string> performTap(Point where) override;


    // Used by the table: shows or hides the delete button for a swipe.
    void showDeleteConfirmation(const std::string& title, std::function<void()> confirm);
    void hideDeleteConfirmation();

    // Width of the standard accessories (chevron, check mark).
    static constexpr double kAccessoryWidth = 33;

private:
    double accessoryReserve() const;
    void layoutLabels(double contentWidth);
    void drawSeparators(Canvas& canvas) const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    EdgeInsets separatorInset_ { 0, 15, 0, 0 };
    std::shared_ptr<Button> deleteButton_;
};

}
