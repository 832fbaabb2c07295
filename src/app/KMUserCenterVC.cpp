/*
 * Gives the user centre screen its title after the base class's own load steps.
 */
#include "app/KMUserCenterVC.h"

void KMUserCenterVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("个人中心");
}
