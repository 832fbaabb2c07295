#include "vehicles/JTCarInfoVC.h"

void JTCarInfoVC::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::rgb(230, 230, 230));
}
