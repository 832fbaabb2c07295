#pragma once
// The system's photo picker, presented by a screen. There is no camera or
// photo library on this machine: whoever plays the user (the app tester,
// the shell) answers the picker that is up, found with current(), by
// finishPicking(image) or cancel().
//
// Finishing hands the delegate the picture as originalImage; when the picker
// allows editing the picture also comes back as editedImage (the user
// accepting the crop as it is). The delegate then dismisses the picker, as
// on the platform; a delegate that does not handle cancelling gets the
// picker dismissed for it.
//
// Which sources the device offers is set by tests and the shell with
// setSourceAvailable(); all three are available until told otherwise.

#include "platform/foundation/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct ImagePickerInfo {
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) { }
    // By default the picker is dismissed, animated.
    virtual void didCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setSourceAvailable(ImagePickerSourceType type, bool available);
    // Every source available again (test teardown).
    static void resetAvailability();

    // The picker that is presented now (the last one, if several), or null.
    static std::shared_ptr<ImagePickerController> current();
    bool isPresented() const { return presentingViewController() != nullptr; }

    // The user's answer. False, telling nobody, when the picker is not
    // presented or `image` is null.
    bool finishPicking(std::shared_ptr<Image> image);
    bool cancel();

    void loadView() override;
    std::string typeName() const override { return "ImagePickerController"; }

private:
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}
