/*
 * After load, makes itself the delegate of its view's gesture recognizers and refuses every touch
 * they offer.
 */
#include "base/KMPageViewController.h"

void KMPageViewController::viewDidLoad()
{
    PageViewController::viewDidLoad();
    auto self = sharedSelf(this);
    // Only the recognizers present when viewDidLoad runs are covered; any added later keep their
    // own delegate.
    for (auto& recognizer : view()->gestureRecognizers())
        recognizer->setDelegate(std::weak_ptr<platform::GestureRecognizerDelegate>(self));
}

// Pages change only when the owner sets them.
bool KMPageViewController::shouldReceiveTouch(platform::GestureRecognizer&, platform::Point)
{
    return false;
}
