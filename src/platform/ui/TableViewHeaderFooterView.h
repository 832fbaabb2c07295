#pragma once
// A section header or footer that a table can reuse, like a cell: a content
// view, a text label for a plain title, and a reuse identifier. A header or
// footer that the delegate gives as any other view works too, but only these
// come back from dequeueReusableHeaderFooterView.

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }

    // Called before the table hands the view out again.
    virtual void prepareForReuse() { }

    void layoutSubviews() override;

    std::string typeName() const override { return "TableViewHeaderFooterView"; }

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

}
