#include "base/PKStatusHUD.h"

#include "platform/ui/HUD.h"

// The message overlay shows over the key window, which in this app is the
// application's last (and only) window.
void PKStatusHUD::showStatus(const std::string& text)
{
    platform::HUD::showStatus(text, kDuration);
}
