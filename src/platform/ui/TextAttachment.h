#pragma once
// An inline picture of attributed text: the picture and its bounds, whose
// origin shifts it against the text's baseline (a negative y sinks it below)
// and whose size is the room it takes in the line. Apps derive from it to
// let the picture carry what it stands for (an emotion and its text), so the
// text can be turned back into plain text.

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Image.h"

#include <memory>

namespace platform {

class TextAttachment {
public:
    virtual ~TextAttachment() = default;

    std::shared_ptr<Image> image;
    Rect bounds;
};

}
