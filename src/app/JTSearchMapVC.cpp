#include "app/JTSearchMapVC.h"

void JTSearchMapVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("路况查询");
}
