#pragma once
// A row of the notice list: an icon, the notice's title, a clock with the
// time as the server sent it, an arrow, and a line along the bottom edge
// (the list draws no separators of its own).

#include "app/JTAdvertiseModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class KMAdvertiseCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";

    KMAdvertiseCell();

    // A reused row of `tableView`, or a new one.
    static std::shared_ptr<KMAdvertiseCell> cellWithTableView(platform::TableView& tableView);

    const std::shared_ptr<JTAdvertiseModel>& advertise() const { return advertise_; }
    void setAdvertise(std::shared_ptr<JTAdvertiseModel> advertise);
    // The texts a row of `advertise` shows (none without a notice), each
    // handed to `text`: what setAdvertise puts in the labels.
    static void textsOf(const JTAdvertiseModel* advertise, const std::function<void(std::string_view)>& text);

    std::shared_ptr<platform::ImageView> titleIcon() const { return titleIcon_.lock(); }
    std::shared_ptr<platform::Label> titleName() const { return titleName_.lock(); }
    std::shared_ptr<platform::ImageView> titleClock() const { return titleClock_.lock(); }
    std::shared_ptr<platform::Label> titleTime() const { return titleTime_.lock(); }

    void layoutSubviews() override;
    std::string typeName() const override { return "KMAdvertiseCell"; }

private:
    void setupViews();

    std::shared_ptr<JTAdvertiseModel> advertise_;
    std::weak_ptr<platform::ImageView> titleIcon_;
    std::weak_ptr<platform::Label> titleName_;
    std::weak_ptr<platform::ImageView> titleClock_;
    std::weak_ptr<platform::Label> titleTime_;
    std::shared_ptr<platform::ImageView> arrow_;
    std::shared_ptr<platform::View> line_;
};
