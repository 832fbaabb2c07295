#include "services/JTApplyVC.h"

void JTApplyVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("违停解答");
}
