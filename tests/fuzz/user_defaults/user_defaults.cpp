// The user-defaults file's bytes as found on disk: read into the store, read
// the way the app reads it (the stored account above all), changed and
// written out again, all in memory so that each run costs no disk write.
// What the store writes must read back as the same store.

#include "base/KLAccountTool.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& defaults = UserDefaults::standard();
    defaults.load(std::string_view(reinterpret_cast<const char*>(data), size));
    auto account = KLAccountTool::GetAccount();
    for (const char* key : { KLAccountTool::kSaveKey, "UserID", "Stale" }) {
        (void)defaults.stringForKey(key);
        (void)defaults.dataForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.integerForKey(key);
    }
    if (account) {
        (void)KLAccountTool::isUsable(*account);
        defaults.setData(KLAccountTool::kSaveKey, KeyedArchive::archivedData(account));
    }
    defaults.setInteger("Count", defaults.integerForKey("Count"));

    // Text written once may still change on the first read (broken UTF-8 is
    // replaced, so two keys can become one); from then on it must be stable.
    defaults.load(defaults.serialized());
    auto written = defaults.serialized();
    defaults.load(written);
    if (defaults.serialized() != written)
        std::abort();
    return 0;
}
