#pragma once
// Remote images on image views: the placeholder at once, then the picture
// from the image loader's caches or the network. Without a valid URL the
// placeholder stays.

#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

void ImageWithUrl(const std::shared_ptr<platform::ImageView>& imageView, const std::string& url,
    std::shared_ptr<platform::Image> placeHolderImage);
