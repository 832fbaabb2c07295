#include "account/RorgetPasswordVC.h"

void RorgetPasswordVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::white());
}
