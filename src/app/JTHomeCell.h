#pragma once
// A row of the home screen's list: icon, title, subtitle and an arrow. The
// customer-service row also shows the service phone at its right; since
// cells are reused for any row, the phone label belongs to the cell and is
// hidden on every other row.

#include "base/JTItemModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JTHomeCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static constexpr double kHeight = 80;

    JTHomeCell();

    // A reused cell of the table, or a new one.
    static std::shared_ptr<JTHomeCell> cellWithTableView(platform::TableView& tableView);

    const std::shared_ptr<JTItemModel>& item() const { return item_; }
    void setItem(std::shared_ptr<JTItemModel> item);
    // Adds a 12 x 12 clock under the title. Nothing calls it.
    void addClock();

    // Shows `phone` at the right of the row.
    void showServicePhone(const std::string& phone);
    void hideServicePhone();
    const std::shared_ptr<platform::Label>& phoneLabel() const { return phoneLabel_; }

    const std::shared_ptr<platform::ImageView>& titleIcon() const { return titleIcon_; }
    const std::shared_ptr<platform::Label>& titleName() const { return titleName_; }
    const std::shared_ptr<platform::Label>& titleTime() const { return titleTime_; }
    const std::shared_ptr<platform::ImageView>& titleClock() const { return titleClock_; }

    void prepareForReuse() override;
    std::string typeName() const override { return "JTHomeCell"; }

private:
    std::shared_ptr<JTItemModel> item_;
    std::shared_ptr<platform::ImageView> titleIcon_;
    std::shared_ptr<platform::Label> titleName_;
    std::shared_ptr<platform::Label> titleTime_;
    std::shared_ptr<platform::ImageView> titleClock_;
    std::shared_ptr<platform::Label> phoneLabel_;
};
