/*
 * Builds the shared back item and sets it on a pushing screen's navigation item.
 */
#include "base/PKBackItem.h"

#include "platform/foundation/Image.h"

using namespace platform;

std::shared_ptr<BarButtonItem> PKBackItem::backItem()
{
    auto item = std::make_shared<BarButtonItem>();
    // A missing image leaves the default background; the hidden-title offset still applies.
    if (auto image = Image::named("login_09@2x"))
        item->setBackButtonBackgroundImage(image->resizable({ 0, image->size().width, 0, 0 }), ControlState::Normal);
    item->setBackButtonTitlePositionAdjustment({ kTitleOffset, 0 });
    return item;
}

void PKBackItem::installOn(ViewController& screen)
{
    screen.navigationItem().setBackBarButtonItem(backItem());
}
