#include "services/JTQueryTrafficViolationsVC.h"

void JTQueryTrafficViolationsVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    setTitle("违章处理");
}
