#include "app/ViewController.h"

// The empty screen has no behaviour of its own; this file keeps the class's
// header and source together like every other screen.
