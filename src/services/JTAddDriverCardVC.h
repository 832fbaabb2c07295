#pragma once
// The vehicle-licence photo step before a violation-handling order, for a
// car without that photo on file: the user picks one photo, "处理" uploads
// it and opens the order screen, passing the car, the violations and the
// fine total through unchanged.

#include "base/PKViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "base/JTMyCarListModel.h"

#include <memory>
#include <string>
#include <vector>

struct JTEndorsementsListModel;

class JTAddDriverCardVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const platform::Text& money() const { return money_; }
    void setMoney(platform::Text money) { money_ = std::move(money); }
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> car) { model_ = std::move(car); }
    const std::vector<std::shared_ptr<JTEndorsementsListModel>>& endorsementsArr() const { return endorsementsArr_; }
    void setEndorsementsArr(std::vector<std::shared_ptr<JTEndorsementsListModel>> list) { endorsementsArr_ = std::move(list); }
    // Passed on to the order with the violations (their rows on the list).
    void setRowNumbers(std::vector<int> rows) { rowNumbers_ = std::move(rows); }

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Button>& image() const { return image_; }

    int numberOfSections(platform::TableView&) override { return 1; }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    double heightForFooter(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // The full-screen viewer of the photo zooms the viewer's own image view.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    std::string typeName() const override { return "JTAddDriverCardVC"; }

private:
    void save();
    void setPhoto(const std::shared_ptr<platform::Image>& picture);
    void showPhoto();
    bool hasPhoto() const;

    platform::Text money_;
    std::shared_ptr<JTMyCarListModel> model_;
    std::vector<std::shared_ptr<JTEndorsementsListModel>> endorsementsArr_;
    std::vector<int> rowNumbers_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Button> image_;
};
