#pragma once
// The home screen, the root of the one navigation stack: the banner
// carousel, a strip with the latest notice, two tiles (violation handling,
// parking-ticket appeal) and four rows (temporary plate, agency inspection,
// road conditions, customer service). The four service entries and the
// right bar button need a stored account and open the login screen without
// one; whether one is stored is asked anew at each tap. Every appearance
// refreshes the shared prices and, when signed in, the stored user.
//
// The home screen is the data source and delegate of its table, its tile
// strip and its carousel. Handlers stored on its own views reach it weakly;
// requests and delays hold it until they are done.

#include "app/JTCyclePicModel.h"
#include "base/JTItemModel.h"
#include "app/PKBannerView.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>
#include <vector>

class JTHomeVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::CollectionViewDataSource
    , public platform::CollectionViewDelegate
    , public PKBannerViewDelegate {
public:
    JTHomeVC() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The requests of the screen.
    void loadCyclePic();
    void loadAdvertise();
    void PricesList();
    void UserInfo();

    // The right bar button: the user centre, or the login screen.
    void rightItem();
    // A tap on the notice strip: the notice list.
    void advertiseClick();
    // A tap on a banner page: the banner page of the record at `index`.
    void bannerView(PKBannerView& carousel, int index) override;
    // Gives the navigation item the app's back item (stretched "login_09@2x",
    // title out of sight). Nothing on this screen calls it.
    void backItem();

    // Draws the customer-service row again with the service phone of the
    // prices record as it is now.
    void reloadServicePhone();

    // Table: row 0 holds carousel, notice strip and tiles; rows 1 to 4 the
    // entries of `cells`.
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath indexPath) override;

    // Tile strip.
    int numberOfItems(platform::CollectionView&, int section) override;
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView&, platform::IndexPath indexPath) override;
    void didSelectItem(platform::CollectionView&, platform::IndexPath indexPath) override;

    // What the screen holds, for tests.
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<JTItemModel>>& items();
    const std::vector<std::shared_ptr<JTItemModel>>& cells();
    const std::shared_ptr<PKBannerView>& cycleView();
    const platform::RecordList<JTCyclePicModel>& cycleArray() const { return cycleArray_; }
    const std::shared_ptr<platform::View>& PropertyView();
    const std::shared_ptr<platform::Label>& advertiseLab() { PropertyView(); return advertiseLab_; }
    const std::shared_ptr<platform::CollectionView>& itemView();

    std::string typeName() const override { return "JTHomeVC"; }

    static constexpr const char* kCarListFailureText = "加载失败,请检查网络连接状况";
    static constexpr const char* kCarListProgressText = "正在加载···";
    // The time between the car list's answer and what the tile does with it.
    static constexpr double kCarListDelay = 2.0;

private:
    void setupNavigationBar();
    void setupTable();
    std::shared_ptr<platform::TableViewCell> headerCell();
    double headerHeight() const;

    // The entries' actions.
    void queryTrafficViolations();
    void callService();
    using ScreenMaker = std::shared_ptr<platform::ViewController> (*)();
    // Pushes a new service screen when a user is signed in, else the login screen.
    void openService(ScreenMaker make);
    // Pushes a new screen that needs no account.
    void openScreen(ScreenMaker make);
    void pushLogin(bool animated);

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::shared_ptr<JTItemModel>> items_;
    std::vector<std::shared_ptr<JTItemModel>> cells_;
    std::shared_ptr<PKBannerView> cycleView_;
    platform::RecordList<JTCyclePicModel> cycleArray_;
    std::shared_ptr<platform::View> PropertyView_;
    std::shared_ptr<platform::Label> advertiseLab_;
    std::shared_ptr<platform::CollectionView> itemView_;
    std::shared_ptr<platform::WebView> phoneView_;
};
