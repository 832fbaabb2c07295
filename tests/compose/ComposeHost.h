#pragma once
// A compose screen of the tests' own, wired as an owner screen would wire
// the compose views (no screen of the app opens them): the emotion text view
// with the compose toolbar as its keyboard bar, the toolbar's switch between
// the emotion keyboard and the system keys, the keyboard's chosen emotions
// and delete key going into the text, and the photo grid whose add tile
// opens the photo-library picker and takes the photos chosen there.

#include "compose/HWComposeToolbar.h"
#include "compose/HWEmotionKeyboard.h"
#include "compose/HWEmotionPageView.h"
#include "compose/PhotosVC.h"
#include "compose/YMCompostvVew.h"
#include "compose/YMEmotionTextViiew.h"

#include "support/app/AppTester.h"

#include "base/PKConfig.h"
#include "base/PKViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

#include "platform/ui/TextView.h"

#include <memory>
#include <string>
#include <vector>

// What a picture (an emotion) is in the text: the attachment character.
inline const std::string kPicture = platform::TextView::kAttachmentCharacter;

class ComposeHost : public PKViewController,
                    public HWComposeToolbarDelegate,
                    public YMCompostvVewDelegate,
                    public PhotosVCDelegate {
public:
    static constexpr const char* kPlaceHolder = "分享新鲜事...";

    void viewDidLoad() override
    {
        PKViewController::viewDidLoad();
        setTitle("发布");
        auto self = std::static_pointer_cast<ComposeHost>(shared_from_this());
        double width = view()->width();

        textView = std::make_shared<YMEmotionTextViiew>(platform::Rect { 0, 70, width, 120 });
        textView->setFont(platform::Font::system(15));
        textView->setPlaceHolder(kPlaceHolder);
        view()->addSubview(textView);

        toolbar = std::make_shared<HWComposeToolbar>(platform::Rect { 0, 0, width, HWComposeToolbar::kHeight });
        toolbar->setDelegate(std::static_pointer_cast<HWComposeToolbarDelegate>(self));
        textView->setInputAccessoryView(toolbar);

        photos = std::make_shared<YMCompostvVew>(platform::Rect { 0, 200, width, 160 });
        photos->setDelegate(std::static_pointer_cast<YMCompostvVewDelegate>(self));
        view()->addSubview(photos);

        auto& center = platform::NotificationCenter::defaultCenter();
        std::weak_ptr<ComposeHost> weak = self;
        center.addObserver(self, HWEmotionPageView::kDidSelectEmotionNotification, nullptr, [weak](const platform::Notification& n) {
            auto host = weak.lock();
            auto emotion = std::any_cast<std::shared_ptr<HWEmotion>>(n.userInfo.at(HWEmotionPageView::kSelectEmotionKey));
            if (host)
                host->textView->insertEmotion(emotion);
        });
        center.addObserver(self, HWEmotionPageView::kDidDeleteEmotionNotification, nullptr, [weak](const platform::Notification&) {
            if (auto host = weak.lock())
                host->textView->userDeletesBackward();
        });
    }

    void composeToolbar(HWComposeToolbar&, int type) override
    {
        if (type == HWComposeToolbarButtonTypeDone) {
            textView->resignFirstResponder();
            return;
        }
        if (type != HWComposeToolbarButtonTypeEmotion)
            return;
        bool showingEmotions = textView->inputView() != nullptr;
        if (showingEmotions) {
            textView->setInputView(nullptr);
        } else {
            if (!keyboard)
                keyboard = HWEmotionKeyboard::create(view()->width());
            textView->setInputView(keyboard);
        }
        toolbar->setShowKeyboardButton(!showingEmotions);
        if (!textView->isFirstResponder())
            textView->becomeFirstResponder();
        else
            textView->reloadInputViews();
    }

    void addButtonClicked() override
    {
        auto picker = std::make_shared<PhotosVC>();
        picker->setDelegate(std::static_pointer_cast<PhotosVCDelegate>(std::static_pointer_cast<ComposeHost>(shared_from_this())));
        navigationController()->pushViewController(picker, true);
    }

    void PhotosVCDone(const std::vector<std::shared_ptr<TeamPhoto>>& chosen) override
    {
        received = chosen;
        for (auto& photo : chosen)
            photos->addphoto(photo->photo);
    }

    bool placeHolderHidden() const
    {
        auto label = textView->placeHolderLabel();
        return !label || label->isHidden();
    }

    std::string typeName() const override { return "ComposeHost"; }

    std::shared_ptr<YMEmotionTextViiew> textView;
    std::shared_ptr<HWComposeToolbar> toolbar;
    std::shared_ptr<HWEmotionKeyboard> keyboard;
    std::shared_ptr<YMCompostvVew> photos;
    std::vector<std::shared_ptr<TeamPhoto>> received;
};

// The compose tests' ground: the bundle's emotions and pictures loaded and
// a ComposeHost shown in a stack of its own.
class ComposeTester : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        loadBundleResources();
        prepareCompose();
        host = std::make_shared<ComposeHost>();
        show(host);
    }
    void TearDown() override
    {
        host.reset();
        AppTester::TearDown();
    }
    // What a test sets before the host screen is made and shown.
    virtual void prepareCompose() { }

    std::shared_ptr<ComposeHost> host;
};
