#pragma once
// A set of spinning wheels ("components"), each a column of rows. The data
// source gives the counts, the delegate the rows' titles (or views) and
// hears when the user lets a wheel settle on a row.
//
// The counts are read when the picker is first used or shown and again only
// on reloadAllComponents / reloadComponent, as on the phone. Each wheel keeps
// its selected row across reloads, moved back inside the new count; a wheel
// without rows has no selected row (-1). Selecting from code never calls the
// delegate; userSelectRow does, even for the row already selected (the wheel
// was turned and settled).

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) = 0;
    virtual int numberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int row, int component) { return {}; }
    // A view in place of the title; its text (a label's, or the first label
    // inside it) is what the row shows.
    virtual std::shared_ptr<View> viewForRow(PickerView&, int row, int component, std::shared_ptr<View> reusingView) { return nullptr; }
    // Defaults: the picker's width shared evenly; kDefaultRowHeight.
    virtual double widthForComponent(PickerView& picker, int component);
    virtual double rowHeightForComponent(PickerView& picker, int component);
    virtual void didSelectRow(PickerView&, int row, int component) { }
};

class PickerView : public View {
public:
    static constexpr double kDefaultRowHeight = 32;
    static constexpr double kDefaultHeight = 216;

    PickerView();
    explicit PickerView(Rect frame);

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

    int numberOfComponents();
    int numberOfRows(int component);
    void reloadAllComponents();
    void reloadComponent(int component);

    // Clamped into the wheel's rows; ignored for a wheel that does not exist
    // or has no rows.
    void selectRow(int row, int component, bool animated);
    // -1 when the wheel does not exist or has no rows.
    int selectedRow(int component);
    // What the row shows: the text of the delegate's view, else its title.
    std::string titleForRow(int row, int component);
    // Every row of a wheel, top to bottom.
    std::vector<std::string> titlesForComponent(int component);
    double widthForComponent(int component);
    double rowHeightForComponent(int component);

    // What a finger does: turns the wheel to `row` (clamped) and tells the
    // delegate. Returns false for a wheel that does not exist or is empty.
    bool userSelectRow(int row, int component);

    void layoutSubviews() override;
    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "PickerView"; }

private:
    struct Wheel {
        int rows = 0;
        int selected = -1;
    };

    void loadIfNeeded();
    void readRows(int component);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = true;
    bool loaded_ = false;
    std::vector<Wheel> wheels_;
};

}
