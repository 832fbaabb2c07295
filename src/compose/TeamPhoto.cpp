/*
 * Gives a picker photo the picture the grid shows, and loads its full picture only once, when
 * asked.
 */
#include "compose/TeamPhoto.h"

using namespace platform;

std::shared_ptr<Image> TeamPhoto::thumbnail() const
{
    if (asset)
        return asset->thumbnail();
    return photo;
}

bool TeamPhoto::loadPhoto()
{
    if (!photo && asset)
        photo = asset->fullScreenImage();
    return photo != nullptr;
}
