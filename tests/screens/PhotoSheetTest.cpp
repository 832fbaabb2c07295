// The photo sheet that every photo-taking screen shows: which button opens
// which source, with or without the editing step, and which picture comes
// back to the screen, and when.

#include "support/app/AppTester.h"

#include "base/PKPhotoSheet.h"
#include "base/PKViewController.h"
#include "platform/device/ImagePickerController.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

class PhotoScreen : public PKViewController {
public:
    void take(const std::shared_ptr<Image>& image)
    {
        taken.push_back(image);
        // Stays true once any picture arrives while a picker is still current.
        pickerWasUp = pickerWasUp || ImagePickerController::current() != nullptr;
    }
    std::string typeName() const override { return "PhotoScreen"; }

    std::vector<std::shared_ptr<Image>> taken;
    bool pickerWasUp = false;
};

// Upload shows the sheet of PKPhotoSheet::upload, Choose the one of PKPhotoSheet::choose.
enum class Sheet { Upload, Choose };

class PhotoSheetTest : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        screen = std::make_shared<PhotoScreen>();
        stack = show(screen);
    }
    void TearDown() override
    {
        // Source availability is shared, so it is reset for the next test.
        ImagePickerController::resetAvailability();
        AppTester::TearDown();
    }

    // The library button offers no editing, the camera button does, so a
    // picker tells which button opened it.
    void showSheet(Sheet sheet, PKPhotoSheet::Picture picture = PKPhotoSheet::Picture::Original)
    {
        if (sheet == Sheet::Upload)
            PKPhotoSheet::upload(*screen, { .editingForCamera = true, .picture = picture }, &PhotoScreen::take);
        else
            PKPhotoSheet::choose(*screen, &PhotoScreen::take);
        settle();
    }

    std::shared_ptr<PhotoScreen> screen;
    std::shared_ptr<NavigationController> stack;
};

TEST_F(PhotoSheetTest, EachButtonOpensItsSourceOrItsFallback)
{
    struct Picker {
        ImagePickerSourceType source;
        bool editing;
    };
    struct Case {
        Sheet sheet;
        const char* button;
        bool hasLibrary;
        bool hasCamera;
        std::optional<Picker> opens;
    };
    // A missing library means nothing opens; the upload camera button falls back to the library
    // with editing on, the choose camera button opens nothing; cancel never opens anything.
    const Case cases[] = {
        { Sheet::Upload, "相册", true, true, Picker { ImagePickerSourceType::PhotoLibrary, false } },
        { Sheet::Upload, "相册", false, true, std::nullopt },
        { Sheet::Upload, "拍照", true, true, Picker { ImagePickerSourceType::Camera, true } },
        // The camera button falls back to the library, keeping its editing.
        { Sheet::Upload, "拍照", true, false, Picker { ImagePickerSourceType::PhotoLibrary, true } },
        { Sheet::Upload, "取消", true, true, std::nullopt },
        { Sheet::Choose, "选择图片", true, true, Picker { ImagePickerSourceType::PhotoLibrary, false } },
        { Sheet::Choose, "选择图片", false, true, std::nullopt },
        { Sheet::Choose, "相机", true, true, Picker { ImagePickerSourceType::Camera, false } },
        { Sheet::Choose, "相机", true, false, std::nullopt },
        { Sheet::Choose, "取消", true, true, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.hasLibrary ? " library" : " no library") + (c.hasCamera ? " camera" : " no camera"));
        ImagePickerController::setSourceAvailable(ImagePickerSourceType::PhotoLibrary, c.hasLibrary);
        ImagePickerController::setSourceAvailable(ImagePickerSourceType::Camera, c.hasCamera);
        showSheet(c.sheet);
        ASSERT_TRUE(answerSheet(c.button));
        settle();
        auto picker = ImagePickerController::current();
        ASSERT_EQ(picker != nullptr, c.opens.has_value());
        if (picker) {
            EXPECT_EQ(picker->sourceType(), c.opens->source);
            EXPECT_EQ(picker->allowsEditing(), c.opens->editing);
            EXPECT_EQ(picker->presentingViewController(), screen);
            // Each opened picker is cancelled so the next case starts with none current.
            ASSERT_TRUE(cancelPhoto());
            settle();
        }
        EXPECT_FALSE(ImagePickerController::current());
        EXPECT_TRUE(screen->taken.empty()) << "a cancelled sheet or picker hands nothing back";
    }
}

TEST_F(PhotoSheetTest, ThePictureComesBackOnceThePickerIsGone)
{
    auto whole = Image::solid(64, 48, Color::rgb(90, 140, 200));
    auto crop = Image::solid(32, 32, Color::rgb(0, 255, 0));
    struct Case {
        PKPhotoSheet::Picture picture;
        std::shared_ptr<Image> edited;
        std::shared_ptr<Image> expected;
    };
    // Original always hands back the whole picture; EditedIfAny hands back the crop, or the whole
    // picture when there is no edited one.
    const Case cases[] = {
        { PKPhotoSheet::Picture::Original, crop, whole },
        { PKPhotoSheet::Picture::EditedIfAny, crop, crop },
        { PKPhotoSheet::Picture::EditedIfAny, nullptr, whole },
    };
    for (const auto& c : cases) {
        // The trace is the case's index, from the pointer difference into `cases`.
        SCOPED_TRACE(&c - cases);
        screen->taken.clear();
        showSheet(Sheet::Upload, c.picture);
        ASSERT_TRUE(answerSheet("拍照"));
        settle();
        auto picker = ImagePickerController::current();
        ASSERT_TRUE(picker && picker->delegate());
        // Plays the picker's answer straight into its delegate: the whole picture and the edited
        // one, which may be null.
        picker->delegate()->didFinishPicking(*picker, { whole, c.edited });
        settle();
        EXPECT_FALSE(ImagePickerController::current());
        ASSERT_EQ(screen->taken.size(), 1u);
        // The picture arrives only after the picker has left, never while it is current.
        EXPECT_FALSE(screen->pickerWasUp) << "the screen hears of the picture once the picker is gone";
        EXPECT_EQ(screen->taken.front(), c.expected);
    }
}

// The index-based sheet stays up over the window on its own, so it can
// outlive the screen that showed it.
TEST_F(PhotoSheetTest, ASheetOutlivingItsScreenOpensNothing)
{
    auto other = std::make_shared<PhotoScreen>();
    std::weak_ptr<PhotoScreen> weak = other;
    stack->pushViewController(other, false);
    settle();
    PKPhotoSheet::choose(*other, &PhotoScreen::take);
    settle();
    stack->popViewController(false);
    other.reset();
    settle();
    // The released screen is gone although its sheet is still up.
    EXPECT_TRUE(weak.expired()) << "the sheet holds its screen weakly";
    ASSERT_TRUE(answerSheet("选择图片"));
    settle();
    // Answering the sheet of a screen that no longer exists opens no picker.
    EXPECT_FALSE(ImagePickerController::current());
}

}
