#pragma once
// One photo of the library in the picker, with its tick. The full picture
// (`photo`) is read only when the photo is chosen; the grid shows the
// asset's thumbnail.

#include "platform/device/PhotoLibrary.h"
#include "platform/foundation/Image.h"

#include <memory>

struct TeamPhoto {
    std::shared_ptr<platform::Image> photo;
    bool Select = false;
    std::shared_ptr<platform::PhotoAsset> asset;

    bool isSelect() const { return Select; }
    // The picture the grid shows: the asset's thumbnail, or the photo itself
    // for a record made from a picture.
    std::shared_ptr<platform::Image> thumbnail() const;
    // Reads the full picture when it is not read yet; false when it cannot
    // be read.
    bool loadPhoto();
};
