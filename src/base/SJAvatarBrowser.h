#pragma once
// The image viewer: the picture of one image view, full screen on black over
// everything in the key window, zoomable between half and twice its fitted
// size, closed by a tap anywhere. The picture grows out of the image view's
// place when the viewer opens and shrinks back into it when it closes, each
// over 0.3 s.
//
// There is one viewer at a time and no instance: the class keeps the state
// of the last viewer opened. The host screen is the delegate of the viewer's
// scroll view; it answers viewForZooming with currentview() and re-centres
// the picture in didZoom, which centerZoomedImage does for it:
//
//   std::shared_ptr<View> viewForZooming(ScrollView&) override { return SJAvatarBrowser::currentview(); }
//   void didZoom(ScrollView& scrollView) override { SJAvatarBrowser::centerZoomedImage(scrollView, *view()); }

#include "platform/foundation/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>

class SJAvatarBrowser {
public:
    SJAvatarBrowser() = delete;

    static constexpr int kImageTag = 1;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kMinimumZoomScale = 0.5;
    static constexpr double kMaximumZoomScale = 2.0;

    // Opens the viewer on the picture of `avatarImageView`, with `addtarget`
    // as its scroll view's delegate; `action` is not used. Nothing opens
    // without a key window or for an image view whose picture is missing or
    // has no width or no height.
    static void showImage(const std::shared_ptr<platform::ImageView>& avatarImageView,
        std::weak_ptr<platform::ScrollViewDelegate> addtarget, std::function<void()> action = {});
    // The viewer's tap: closes the viewer the recognizer sits on.
    static void hideImage(platform::GestureRecognizer& tap);
    // The picture's image view in the last viewer opened, while it lives.
    static std::shared_ptr<platform::ImageView> currentview();
    // The last viewer's scroll view, while it is in a window.
    static std::shared_ptr<platform::ScrollView> scrollView();

    // The hosts' re-centring after a zoom: horizontally on the content while
    // it is wider than the host's view, else on the viewer; vertically on
    // the viewer.
    static void centerZoomedImage(platform::ScrollView& scrollView, const platform::View& hostView);
};
