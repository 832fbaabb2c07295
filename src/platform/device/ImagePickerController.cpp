/*
 * Keeps two pieces of process-wide state: the sources marked unavailable and the pickers whose
 * views have loaded. A picker joins that list in loadView, and current() returns the latest of
 * them that is still presented. finishPicking and cancel stand in for the user by calling the
 * delegate or dismissing. The picker's view describes itself to the shell as a photo-picker dialog
 * that names its source.
 */
#include "platform/device/ImagePickerController.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShownList.h"

#include <algorithm>
#include <set>
#include <vector>

namespace platform {

namespace {

std::set<ImagePickerSourceType>& unavailableSources()
{
    // Holds only the exceptions, so an empty set means every source is available.
    static Global<std::set<ImagePickerSourceType>> sources("unavailable picture sources");
    return *sources;
}

ShownList<ImagePickerController>& loadedPickers()
{
    // Pickers are added when their view loads; current() filters them by whether they are
    // presented.
    static Global<ShownList<ImagePickerController>> pickers("shown image pickers");
    return *pickers;
}

// The title shown on the picker's page, capitalised as a screen title.
const char* sourceName(ImagePickerSourceType type)
{
    switch (type) {
    case ImagePickerSourceType::PhotoLibrary:
        return "Photos";
    case ImagePickerSourceType::Camera:
        return "Camera";
    case ImagePickerSourceType::SavedPhotosAlbum:
        return "Saved Photos";
    }
    // Only a value outside the three enumerators reaches this.
    return "";
}

// How the picker reads to a user: which of the phone's sources it shows.
const char* readName(ImagePickerSourceType type)
{
    switch (type) {
    case ImagePickerSourceType::Camera:
        return "camera";
    case ImagePickerSourceType::SavedPhotosAlbum:
        return "saved photos";
    case ImagePickerSourceType::PhotoLibrary:
        break;
    }
    return "photo library";
}

// The picker's view says what it is, as the system's dialogs do.
class ImagePickerView : public View {
public:
    ImagePickerView(Rect frame, std::weak_ptr<ImagePickerController> picker)
        : View(frame)
        , picker_(std::move(picker))
    {
    }

    std::optional<DialogDescription> describeDialog() const override
    {
        // Once the picker is gone, the view describes no dialog.
        auto picker = picker_.lock();
        if (!picker)
            return std::nullopt;
        return DialogDescription { DialogKind::PhotoPicker, readName(picker->sourceType()), {} };
    }

private:
    std::weak_ptr<ImagePickerController> picker_;
};

}

void ImagePickerControllerDelegate::didCancel(ImagePickerController& picker)
{
    // The default dismissal, animated; cancel() uses the same dismissal when no delegate is set.
    picker.dismissViewController(true);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type)
{
    // Any source not marked unavailable counts as available.
    return !unavailableSources().contains(type);
}

void ImagePickerController::setSourceAvailable(ImagePickerSourceType type, bool available)
{
    // Marking a source twice in the same direction leaves the set as it was after the first call.
    if (available)
        unavailableSources().erase(type);
    else
        unavailableSources().insert(type);
}

void ImagePickerController::resetAvailability()
{
    unavailableSources().clear();
}

std::shared_ptr<ImagePickerController> ImagePickerController::current()
{
    // Pickers that loaded but are no longer presented are skipped, so a dismissed picker is never
    // answered.
    return loadedPickers().latest([](const ImagePickerController& picker) { return picker.isPresented(); });
}

bool ImagePickerController::finishPicking(std::shared_ptr<Image> image)
{
    if (!isPresented() || !image)
        return false;
    // The delegate usually dismisses the picker, which may release it.
    auto self = shared_from_this();
    // With editing allowed, editedImage is the same image object as originalImage; otherwise it is
    // null.
    ImagePickerInfo info { image, allowsEditing_ ? image : nullptr };
    // Without a delegate, the answer is accepted but nobody hears it and the picker stays up.
    if (auto delegate = this->delegate())
        delegate->didFinishPicking(*this, info);
    return true;
}

bool ImagePickerController::cancel()
{
    if (!isPresented())
        return false;
    // Held for the same reason as in finishPicking: dismissal may release the picker.
    auto self = shared_from_this();
    if (auto delegate = this->delegate())
        delegate->didCancel(*this);
    else
        dismissViewController(true);
    return true;
}

// A full-screen page naming the source, so the shell can show what is up.
// The view loads when the picker is presented, which also makes it the
// latest picker for current().
void ImagePickerController::loadView()
{
    // The view holds the picker weakly, so it never keeps its own controller alive.
    auto root = std::make_shared<ImagePickerView>(Screen::mainBounds(), std::weak_ptr<ImagePickerController>(sharedSelf(this)));
    root->setBackgroundColor(Color::black());
    auto label = std::make_shared<Label>(sourceName(sourceType_), Font::boldSystem(17));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    // A 44-point bar, 20 points below the top, across the full width.
    label->setFrame({ 0, 20, root->width(), 44 });
    root->addSubview(label);
    setView(root);

    // Registration happens only once the view loads, not at construction.
    loadedPickers().add(sharedSelf(this));
}

}
