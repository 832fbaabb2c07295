#pragma once
// The user's cars, "我的车辆", and at the same time the car picker of other
// screens. Without a delegate a tap on a car opens its information, the bar
// button opens the add-car form and a swipe deletes a car; with a delegate
// (set before the push) a tap hands the car to the delegate and closes the
// list. The cars are fetched again each time the list comes into view, so
// returning from adding, editing or deleting shows the server's state.
//
// A delete is sent without a progress message and the row stays until the
// list is fetched again. Only one delete runs at a time: a delete confirmed
// while one is on its way sends nothing. A refresh asked for while one runs
// (the one after a delete) is made once the running one has finished, so
// the rows never stay at an answer older than the delete.

#include "vehicles/JTMyCarVCDelegate.h"
#include "base/JTMyCarListModel.h"
#include "base/PKRequestInFlight.h"
#include "base/PKTableViewVC.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A row of the list: the plate and "发动机号 ..." under it.
class JTMyCarTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "carCell";

    explicit JTMyCarTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    // Fills the labels from the car.
    void setModel(std::shared_ptr<JTMyCarListModel> model);

    const std::shared_ptr<platform::Label>& carNo() const { return carNo_; }
    const std::shared_ptr<platform::Label>& carEngineNo() const { return carEngineNo_; }

    void prepareForReuse() override;
    std::string typeName() const override { return "JTMyCarTableViewCell"; }

    // "发动机号 A8B3C1D2", or "发动机号 无" without an engine number.
    static std::string engineNoText(const platform::Text& engineNo);
    // The texts a row of `model` shows, each handed to `text`: what setModel
    // puts in the labels (a row without a car still reads "发动机号 无").
    static void textsOf(const JTMyCarListModel* model, const std::function<void(std::string_view)>& text);

private:
    std::shared_ptr<JTMyCarListModel> model_;
    std::shared_ptr<platform::Label> carNo_;
    std::shared_ptr<platform::Label> carEngineNo_;
    std::shared_ptr<platform::View> line_;
};

class JTMyCarVC : public PKListVC<JTMyCarListModel> {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 10;
    static constexpr const char* kCarListHandler = "GetCarList.ashx";
    static constexpr const char* kDeleteHandler = "DeleteCar.ashx";
    static constexpr const char* kDeletedText = "删除成功";
    static constexpr const char* kDeleteFailedText = "删除失败";

    using PKListVC::PKListVC;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Only the first page: the list has no paging.
    void BeginFresh(int flag) override;
    void loadAgain() override;

    // The stored account's UserID, taken when the view loads.
    const platform::Text& userID() const { return userID_; }
    // Set before the push, the list is a picker. Held weakly: the delegate
    // is the screen that opened this one.
    std::shared_ptr<JTMyCarVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JTMyCarVCDelegate> delegate) { delegate_ = std::move(delegate); }

    // The right bar button: the add-car form.
    void addCar();
    // Gives this screen's navigation item the app's back item, for the car
    // information, which has no back button of its own.
    void backItem();
    // Whether a delete is on its way to the server.
    bool isDeleting() const { return deleting_.isOut(); }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    // A row tells its texts from its car, as its cell shows them.
    bool textsForRow(platform::TableView&, platform::IndexPath indexPath, const std::function<void(std::string_view)>& text) override;
    double heightForHeader(platform::TableView&, int) override { return kHeaderHeight; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    platform::TableViewCellEditingStyle editingStyleForRow(platform::TableView&, platform::IndexPath) override;
    std::string titleForDeleteConfirmationButton(platform::TableView&, platform::IndexPath) override { return "删除"; }
    void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTMyCarVC"; }

private:
    void setupNavigationBar();
    void loadCars();
    void carsDidLoad();
    // A pull-down refresh now, or once the running one has finished.
    void refreshCars();
    void deleteCar(const std::shared_ptr<JTMyCarListModel>& car);
    void showCarInfo(const std::shared_ptr<JTMyCarListModel>& car);

    platform::Text userID_;
    std::weak_ptr<JTMyCarVCDelegate> delegate_;
    PKRequestInFlight deleting_;
    bool refreshAgain_ = false;
};
