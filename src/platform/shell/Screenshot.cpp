/*
 * Captures the key window through the Renderer and writes it to the given path as PNG, returning
 * an empty string on success or else the reason it failed.
 */
#include "platform/shell/Screenshot.h"

#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

namespace platform {

std::string saveScreenshot(const std::string& path)
{
    auto window = Window::keyWindow();
    if (!window)
        return "no window is shown";
    auto picture = Renderer::capture(*window);
    if (!picture->writePNG(path))
        return "cannot write " + path;
    return {};
}

}
