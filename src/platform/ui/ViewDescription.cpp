/*
 * Builds the reader's text for images and buttons and decides whether taps reach a view.
 */
#include "platform/ui/ViewDescription.h"

#include "platform/foundation/Image.h"
#include "platform/ui/View.h"

namespace platform {

std::string describeImage(const std::string& imageName)
{
    auto caption = Image::captionOf(imageName);
    // The caption follows after a space only when there is one: "@home Home" with a caption,
    // "@home" without.
    return "@" + imageName + (caption.empty() ? std::string() : " " + caption);
}

std::string describeButton(const std::string& title, const std::string& imageName, bool enabled)
{
    std::string inner;
    // A title wins over an image: a button with title "OK" and an image reads "[OK]", or "[OK
    // (disabled)]" when disabled.
    if (!title.empty())
        inner = title;
    else if (!imageName.empty())
        inner = describeImage(imageName);
    else
        return {};
    return "[" + inner + (enabled ? "" : " (disabled)") + "]";
}

std::string captionForButton(const std::string& title, const std::string& imageName)
{
    return title.empty() && !imageName.empty() ? Image::captionOf(imageName) : std::string();
}

bool takesTouches(const View& view)
{
    // Walks from the view up through its superviews; any one with interaction disabled blocks
    // taps. The view must be owned by a shared_ptr.
    for (auto current = view.shared_from_this(); current; current = current->superview()) {
        if (!current->isUserInteractionEnabled())
            return false;
    }
    return true;
}

}
