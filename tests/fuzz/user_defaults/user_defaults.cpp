// The user-defaults file as found on disk: loaded, read the way the app
// reads it (the stored account above all), changed and written again.

#include "base/KLAccountTool.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;

namespace {
std::filesystem::path folder()
{
    static std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "carapp-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        UserDefaults::setStorageDirectory(pattern);
        return std::filesystem::path(pattern);
    }();
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto directory = folder();
    if (!Files::writeFileAtomically(UserDefaults::storageFile(), std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    auto& defaults = UserDefaults::standard();
    defaults.reload();
    auto account = KLAccountTool::GetAccount();
    for (const char* key : { KLAccountTool::kSaveKey, "UserID", "Stale" }) {
        (void)defaults.stringForKey(key);
        (void)defaults.dataForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.integerForKey(key);
    }
    if (account)
        KLAccountTool::SaveAccount(account);
    defaults.setInteger("Count", defaults.integerForKey("Count"));
    (void)defaults.synchronize();
    return 0;
}
