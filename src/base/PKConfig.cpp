/*
 * Keeps the server address in a named global, finds the bundle folder, and maps bundle file names
 * to paths, where a test's replacement comes before the folder.
 */
#include "base/PKConfig.h"

#include "platform/foundation/Image.h"
#include "platform/runtime/Log.h"

#include <cstdlib>
#include <map>
#include "BuildPaths.h"
#include "platform/runtime/ProcessState.h"

namespace {
std::string& baseURL()
{
    // The lambda yields the starting address; setServerBaseURL writes through the same reference.
    static platform::Global<std::string> url("server address", [] { return std::string("http://127.0.0.1:8001/API/"); });
    return *url;
}
}

const std::string& ServerBaseURL()
{
    return baseURL();
}

void setServerBaseURL(const std::string& url)
{
    baseURL() = url;
}

std::string resourcesDirectory()
{
    // An unset or empty CARAPP_RESOURCES falls back to the compiled-in CARAPP_RESOURCES_DIR.
    if (const char* dir = std::getenv("CARAPP_RESOURCES"); dir && *dir)
        return dir;
    return CARAPP_RESOURCES_DIR;
}

namespace {
std::map<std::string, std::string>& replacedResources()
{
    static platform::Global<std::map<std::string, std::string>> replaced("replaced resources");
    return *replaced;
}
}

std::string resourcePath(const std::string& name)
{
    // Example: "area.plist" with no replacement gives resourcesDirectory() + "/area.plist".
    if (auto it = replacedResources().find(name); it != replacedResources().end())
        return it->second;
    return resourcesDirectory() + "/" + name;
}

void replaceResource(const std::string& name, const std::string& path)
{
    if (path.empty())
        replacedResources().erase(name);
    else
        replacedResources()[name] = path;
}

void loadBundleResources()
{
    auto path = resourcesDirectory() + "/assets.json";
    // A failed read is only logged; loading carries on without the table.
    if (!platform::Image::loadAssetTable(path))
        platform::Log::write("cannot read the image asset table " + path);
}
