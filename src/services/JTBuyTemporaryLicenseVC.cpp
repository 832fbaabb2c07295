#include "services/JTBuyTemporaryLicenseVC.h"

void JTBuyTemporaryLicenseVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("临时牌照购买");
}
