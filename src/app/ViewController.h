#pragma once
// An empty screen of the shell: the platform's behaviour only. It lives in
// the global namespace beside platform::ViewController, so files that
// include it must not pull in the platform namespace wholesale.

#include "platform/ui/ViewController.h"

#include <string>

class ViewController : public platform::ViewController {
public:
    std::string typeName() const override { return "ViewController"; }
};
