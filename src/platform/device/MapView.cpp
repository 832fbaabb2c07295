#include "platform/device/MapView.h"

namespace platform {

MapView::MapView() = default;

MapView::MapView(Rect frame)
    : View(frame)
{
}

}
