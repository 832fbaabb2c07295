#pragma once
// The photo-library picker: every photo of the library in a grid of three
// columns; a tap ticks or unticks a photo, and "完成" hands the ticked ones,
// in library order, to the delegate and closes the picker.
//
// The library is listed when the grid first asks for its photos; the grid
// shows thumbnails, and only the ticked photos are read whole, when "完成"
// is tapped.

#include "base/PKViewController.h"
#include "compose/PhotoCollectCell.h"
#include "compose/TeamPhoto.h"

#include "platform/device/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <vector>

class PhotosVCDelegate {
public:
    virtual ~PhotosVCDelegate() = default;
    virtual void PhotosVCDone(const std::vector<std::shared_ptr<TeamPhoto>>& photos) { }
};

class PhotosVC : public PKViewController,
                 public platform::CollectionViewDataSource,
                 public platform::CollectionViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cell";
    // Followed by the names of the ticked photos that could not be read.
    static constexpr const char* kUnreadableText = "以下照片无法读取：";
    static constexpr double kSpacing = 5;

    PhotosVC() = default;

    std::shared_ptr<PhotosVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhotosVCDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;

    // Every photo of the library: empty at first, filled when the listing
    // ends.
    std::vector<std::shared_ptr<TeamPhoto>>& images();
    std::shared_ptr<platform::PhotoLibrary> PhotosLib();
    std::shared_ptr<platform::CollectionView> collection() const { return collection_; }

    void Done();

    int numberOfItems(platform::CollectionView&, int section) override;
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView&, platform::IndexPath indexPath) override;
    void didSelectItem(platform::CollectionView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "PhotosVC"; }

private:
    void loadLibrary();

    std::weak_ptr<PhotosVCDelegate> delegate_;
    std::shared_ptr<platform::CollectionView> collection_;
    std::vector<std::shared_ptr<TeamPhoto>> images_;
    bool imagesLoaded_ = false;
    std::shared_ptr<platform::PhotoLibrary> photosLib_;
};
