/*
 * Logs out through the delegate when it is a PKAppRoot; otherwise nothing happens.
 */
#include "base/PKAppRoot.h"

#include "platform/ui/Application.h"

void PKAppRoot::loginOutOfApp()
{
    if (auto root = std::dynamic_pointer_cast<PKAppRoot>(platform::Application::shared().delegate()))
        root->loginOut();
}
