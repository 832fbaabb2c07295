/*
 * Implements both photo sheets: each sheet action or button either presents a system picker or
 * does nothing. The screen is held as a weak pointer, and each step locks it only when it needs
 * it. Each picker gets a copy of the caller's callback and calls it only once it has been
 * dismissed. The sheet and each picker are their own delegates, held weakly, so nothing forms a
 * reference cycle.
 */
#include "base/PKPhotoSheet.h"

using namespace platform;

namespace {

// The picker answers itself: it lives while it is presented, and its
// delegate is held weakly, so being its own delegate makes no cycle.
class PhotoPicker final : public ImagePickerController, public ImagePickerControllerDelegate {
public:
    PhotoPicker(PKPhotoSheet::Picture picture, PKPhotoSheet::Picked picked)
        : picture_(picture)
        , picked_(std::move(picked))
    {
    }

    void didFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override
    {
        // The edited picture is used only when the caller asked for it and the picker produced
        // one; otherwise the original is returned.
        bool edited = picture_ == PKPhotoSheet::Picture::EditedIfAny && info.editedImage;
        auto image = edited ? info.editedImage : info.originalImage;
        // The callback and the image are captured by value, so the completion works after the
        // picker has gone. It calls nothing when either of them is empty.
        picker.dismissViewController(true, [picked = picked_, image] {
            if (image && picked)
                picked(image);
        });
    }

private:
    PKPhotoSheet::Picture picture_;
    PKPhotoSheet::Picked picked_;
};

void presentPicker(const std::weak_ptr<ViewController>& weakScreen, ImagePickerSourceType source, bool editing,
    PKPhotoSheet::Picture picture, const PKPhotoSheet::Picked& picked)
{
    auto screen = weakScreen.lock();
    // A screen that has already closed gets nothing presented, and the tap is lost.
    if (!screen)
        return;
    auto picker = std::make_shared<PhotoPicker>(picture, picked);
    picker->setSourceType(source);
    picker->setAllowsEditing(editing);
    // The delegate must be set after make_shared, because a weak pointer to the picker can only
    // exist once a shared owner does.
    picker->setDelegate(std::weak_ptr<ImagePickerControllerDelegate>(picker));
    screen->presentViewController(picker, true);
}

void presentIfAvailable(const std::weak_ptr<ViewController>& weakScreen, ImagePickerSourceType source, bool editing,
    PKPhotoSheet::Picture picture, const PKPhotoSheet::Picked& picked)
{
    // A source the device lacks presents nothing and gives the user no message.
    if (ImagePickerController::isSourceTypeAvailable(source))
        presentPicker(weakScreen, source, editing, picture, picked);
}

// The index-based sheet reports to a delegate it holds weakly; this one is
// its own, kept alive by the window while it is up.
class ChooseSheet final : public ActionSheet, public ActionSheetDelegate {
public:
    explicit ChooseSheet(std::function<void(int)> clicked)
        : ActionSheet("选择图片", {}, "取消", {}, { "选择图片", "相机" })
        , clicked_(std::move(clicked))
    {
    }

    // The raw index goes to the callback, and choose() alone decides what each index means.
    void clickedButtonAtIndex(ActionSheet&, int index) override { clicked_(index); }

private:
    std::function<void(int)> clicked_;
};

}

std::shared_ptr<AlertController> PKPhotoSheet::upload(ViewController& screen, const UploadOptions& options, Picked picked)
{
    // shared_from_this requires the screen to be owned by a shared_ptr already.
    std::weak_ptr<ViewController> weakScreen = screen.shared_from_this();
    auto sheet = AlertController::create("上传图片", {}, AlertControllerStyle::ActionSheet);
    sheet->addAction({ "相册", AlertActionStyle::Default, [weakScreen, options, picked] {
                          presentIfAvailable(weakScreen, ImagePickerSourceType::PhotoLibrary, options.editingForLibrary, options.picture, picked);
                      } });
    sheet->addAction({ "拍照", AlertActionStyle::Default, [weakScreen, options, picked] {
                          bool hasCamera = ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera);
                          // Without a camera, "拍照" opens the library, still using the camera's
                          // editing option.
                          auto source = hasCamera ? ImagePickerSourceType::Camera : ImagePickerSourceType::PhotoLibrary;
                          presentPicker(weakScreen, source, options.editingForCamera, options.picture, picked);
                      } });
    // The cancel action has no handler, so dismissing the sheet calls nothing.
    sheet->addAction({ "取消", AlertActionStyle::Cancel, {} });
    screen.presentViewController(sheet, true);
    return sheet;
}

std::shared_ptr<ActionSheet> PKPhotoSheet::choose(ViewController& screen, Picked picked)
{
    std::weak_ptr<ViewController> weakScreen = screen.shared_from_this();
    auto sheet = std::make_shared<ChooseSheet>([weakScreen, picked](int index) {
        // Only indexes 0 and 1 open a picker; any other index, such as the cancel button, does
        // nothing. Neither source offers the editing step.
        if (index == 0)
            presentIfAvailable(weakScreen, ImagePickerSourceType::PhotoLibrary, false, Picture::Original, picked);
        else if (index == 1)
            presentIfAvailable(weakScreen, ImagePickerSourceType::Camera, false, Picture::Original, picked);
    });
    // The sheet becomes its own delegate only once a shared owner exists, as with the picker.
    sheet->setDelegate(std::weak_ptr<ActionSheetDelegate>(sheet));
    sheet->showInView(screen.view());
    return sheet;
}
