#include "services/JTTestCarVC.h"

void JTTestCarVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("代验车");
}
