/*
 * Passes the view, URL and placeholder to the shared image loader, which sets the picture.
 */
#include "base/PKNetImageView.h"

#include "platform/ui/ImageLoader.h"

void ImageWithUrl(const std::shared_ptr<platform::ImageView>& imageView, const std::string& url,
    std::shared_ptr<platform::Image> placeHolderImage)
{
    platform::ImageLoader::shared().setImage(imageView, url, std::move(placeHolderImage));
}
