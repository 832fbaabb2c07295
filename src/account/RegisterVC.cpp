#include "account/RegisterVC.h"

void RegisterVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::white());
}
