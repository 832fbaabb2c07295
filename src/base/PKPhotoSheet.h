#pragma once
// The sheet every screen that takes a photo shows: it asks for the photo
// library or the camera, presents the system picker from the screen and,
// once the picker has been dismissed, hands the picture back to a member
// function of the screen. The screen is held weakly throughout, so a screen
// that is gone by then is not called; the sheet and the picker keep what
// they need alive themselves.
//
// Two sheets are in use, each with its own texts:
//  - upload: an action-style alert "上传图片" with "相册", "拍照" and "取消".
//    "相册" opens the library when the device offers it, else nothing;
//    "拍照" opens the camera when there is one, else the library.
//  - choose: the index-based sheet "选择图片" with "选择图片", "相机" and
//    "取消". Each button opens its own source, or nothing when the device
//    lacks it.

#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

class PKPhotoSheet {
public:
    // Which picture comes back when the picker offered its editing step.
    enum class Picture { Original, EditedIfAny };

    struct UploadOptions {
        // Whether the picker offers its editing step for "相册" and for
        // "拍照" (its library fallback counts as "拍照").
        bool editingForLibrary = false;
        bool editingForCamera = false;
        Picture picture = Picture::Original;
    };

    // Runs with a picture that is never null; a cancelled sheet or picker
    // calls nothing.
    using Picked = std::function<void(const std::shared_ptr<platform::Image>&)>;
    template<typename Screen>
    using Member = void (Screen::*)(const std::shared_ptr<platform::Image>&);

    // Each shows its sheet over `screen`, animated, and returns it.
    static std::shared_ptr<platform::AlertController> upload(platform::ViewController& screen, const UploadOptions& options, Picked picked);
    static std::shared_ptr<platform::ActionSheet> choose(platform::ViewController& screen, Picked picked);

    // The same, calling `(screen.*picked)(image)` while the screen lives.
    template<typename Screen>
    static std::shared_ptr<platform::AlertController> upload(Screen& screen, const UploadOptions& options, Member<Screen> picked)
    {
        return upload(static_cast<platform::ViewController&>(screen), options, callMember(screen, picked));
    }
    template<typename Screen>
    static std::shared_ptr<platform::ActionSheet> choose(Screen& screen, Member<Screen> picked)
    {
        return choose(static_cast<platform::ViewController&>(screen), callMember(screen, picked));
    }

private:
    template<typename Screen>
    static Picked callMember(Screen& screen, Member<Screen> picked)
    {
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
        return [weak, picked](const std::shared_ptr<platform::Image>& image) {
            if (auto owner = weak.lock())
                ((*owner).*picked)(image);
        };
    }
};
