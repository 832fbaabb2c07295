#pragma once
// The common ground of the document forms (vehicle licence, insurance
// paper): a grouped table of two 50-point rows, the second of which offers
// the photo sources, and a photo slot in the section's footer. The slot
// holds a photo only when its background is set and is not the placeholder
// "nopicture_01"; a tap on it shows the photo full screen. "保存" on the bar
// calls save(), which each form writes; upload() sends the form with the
// slot's photo under a new image code when asked to.
//
// The slot is made on the first layout, which also starts loading the
// record's stored photo (under a modal progress message, so nothing can be
// picked or saved before the stored photo is in place).

#include "base/PKViewController.h"
#include "base/PKRequestTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class JTDocumentFormVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kFontSize = 14;
    static constexpr const char* kPlaceholderImage = "nopicture_01";
    static constexpr const char* kSavingText = "保存中...";
    static constexpr const char* kSavedText = "保存成功";
    static constexpr const char* kSaveFailedText = "保存失败";
    static constexpr const char* kNoPhotoText = "请上传图片";
    // Height over width of an empty slot.
    static constexpr double kEmptySlotRatio = 18.0 / 37.0;

    explicit JTDocumentFormVC(std::shared_ptr<platform::Image> backImage);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // "保存".
    virtual void save() = 0;
    // Shows the slot's picture full screen.
    void clickedImage();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The photo slot, made on first use.
    std::shared_ptr<platform::Button> image();
    bool hasPhoto() const;
    // Height of the section footer that holds the slot.
    double footerHeight();

    // Table.
    int numberOfRows(platform::TableView&, int) override { return 2; }
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return kHeaderHeight; }
    double heightForFooter(platform::TableView&, int) override { return footerHeight(); }
    std::shared_ptr<platform::View> viewForFooter(platform::TableView&, int) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    // Image viewer host.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

protected:
    // The stored photo's address; empty when adding.
    virtual std::string photoURL() const = 0;
    // Whether the slot loads its photo under the progress message even with
    // nothing to load.
    virtual bool loadsEmptySlot() const = 0;
    // Height over width of the slot while it shows no photo.
    virtual double emptySlotRatio() const { return kEmptySlotRatio; }
    virtual void didSelectFormRow(int row) = 0;

    // A fresh value-1 cell with the form's fonts and colours.
    std::shared_ptr<platform::TableViewCell> makeCell(const std::string& title, const std::string& detail) const;
    // "已上传" for a stored record, "上传" when adding.
    static std::string photoRowDetail(bool editing) { return editing ? "已上传" : "上传"; }
    void showPhotoSheet();
    // The photo's own height over width, or 0 without a usable photo.
    double photoRatio() const;
    // Height over width of the picture the slot first showed: the stored
    // photo when the image loader already held it, else the placeholder.
    double firstSlotRatio() const { return firstSlotRatio_; }
    // Sends `param` to `handler` under "保存中..."; with `withPhoto` the
    // slot's picture travels with a new image code under "ImageCode". On
    // success shows "保存成功", runs `saved` and pops the form.
    void upload(const std::string& handler, platform::Params param, bool withPhoto, std::function<void()> saved = {});

private:
    void setupNavigationBar();
    void setupTable();
    void loadPhoto();
    void photoDidLoad(const std::shared_ptr<platform::Image>& photo);
    void setPhoto(const std::shared_ptr<platform::Image>& photo);

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Button> image_;
    std::shared_ptr<platform::ImageView> viewerImage_;
    bool photoLoadStarted_ = false;
    double firstSlotRatio_ = kEmptySlotRatio;
};
