#pragma once
// A row of titled segments, one of them selected. The user's choice of
// another segment sends ValueChanged; choosing the selected one again sends
// nothing, and neither does setting the index from code. A momentary control
// keeps no selection and sends ValueChanged on every choice.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> items = {});

    int numberOfSegments() const { return static_cast<int>(titles_.size()); }
    const std::vector<std::string>& segmentTitles() const { return titles_; }
    std::string titleForSegment(int segment) const;
    // `index` past the end appends.
    void insertSegment(const std::string& title, int index, bool animated = false);
    void removeSegment(int segment, bool animated = false);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);
    using Control::setEnabled;

    int selectedSegmentIndex() const { return selected_; }
    // From code: no event. kNoSegment clears; an index that does not exist
    // is ignored.
    void setSelectedSegmentIndex(int index);
    void setMomentary(bool momentary) { momentary_ = momentary; }

    // Title font and colour per state (Normal, Selected...); lookups fall
    // back to Normal.
    void setTitleTextAttributes(TextAttributes attributes, ControlState state = ControlState::Normal);
    TextAttributes titleTextAttributes(ControlState state = ControlState::Normal) const;

    // What a finger does. Returns false, sending nothing, for a disabled
    // control or segment and for a segment that does not exist.
    bool userSelectSegment(int segment);
    // By title; false when no segment has it.
    bool userSelectSegment(const std::string& title);

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "SegmentedControl"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    // A finger on a segment chooses it.
    std::optional<std::string> performTap(Point where) override;
    // Where segment `segment` lies, in the control's own coordinates: the
    // control's width shared evenly, as it draws them.
    Rect segmentFrame(int segment) const;

    // The titles, " | " between them.
    std::string visibleText() const override;

private:
    bool isValid(int segment) const { return segment >= 0 && segment < numberOfSegments(); }

    std::vector<std::string> titles_;
    std::vector<bool> segmentEnabled_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    std::map<ControlState, TextAttributes> titleAttributes_;
};

}
