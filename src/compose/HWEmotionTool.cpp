#include "compose/HWEmotionTool.h"

#include "base/PKConfig.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"

#include <optional>

using namespace platform;

namespace {

// An emotion archives in a few hundred bytes: this holds tens of thousands.
// A larger file is not read, and the next addition replaces it.
constexpr std::uintmax_t kMostRecentFileBytes = 16 * 1024 * 1024;

// The one process-wide slot of the default set; main thread only.
std::optional<HWEmotionTool::EmotionList>& defaultSlot()
{
    static Global<std::optional<HWEmotionTool::EmotionList>> slot("emotion sets");
    return *slot;
}

std::optional<HWEmotionTool::EmotionList> readSet(const std::string& name)
{
    auto root = PropertyList::readFile(std::filesystem::path(resourcesDirectory()) / name);
    if (!root || !root->is_array()) {
        Log::write("HWEmotionTool: no emotion set in " + name);
        return std::nullopt;
    }
    return recordsFromJson<HWEmotion>(*root);
}

}

HWEmotionTool::EmotionList HWEmotionTool::emotionsFromBundleFile(const std::string& name)
{
    return readSet(name).value_or(EmotionList {});
}

HWEmotionTool::EmotionList HWEmotionTool::defaultEmotions()
{
    auto& slot = defaultSlot();
    if (!slot)
        slot = readSet(kDefaultSetFile);
    return slot.value_or(EmotionList {});
}

std::filesystem::path HWEmotionTool::recentFilePath()
{
    return Files::documentsDirectory() / kRecentFile;
}

HWEmotionTool::EmotionList HWEmotionTool::recentEmotions()
{
    auto bytes = Files::readFile(recentFilePath(), kMostRecentFileBytes);
    if (!bytes)
        return {};
    auto list = KeyedArchive::unarchiveList<HWEmotion>(*bytes);
    if (!list) {
        // A damaged archive must not take the keyboard down with it: it
        // reads as no recent emotions, and the next addition replaces it.
        Log::write("HWEmotionTool: emotions.archive is unreadable; starting a new list");
        return {};
    }
    return std::move(*list);
}

void HWEmotionTool::addRecentEmotion(const std::shared_ptr<HWEmotion>& emotion)
{
    if (!emotion)
        return;
    auto list = recentEmotions();
    list.insert(list.begin(), std::make_shared<HWEmotion>(*emotion));
    if (!Files::writeFileAtomically(recentFilePath(), KeyedArchive::archivedList(list)))
        Log::write("HWEmotionTool: cannot write emotions.archive");
}

std::shared_ptr<HWEmotion> HWEmotionTool::emotionWithChs(const std::string& chs)
{
    for (auto& emotion : defaultEmotions()) {
        if (emotion && emotion->chs.hasValue() && emotion->chs.str() == chs)
            return emotion;
    }
    return nullptr;
}

void HWEmotionTool::resetCache()
{
    defaultSlot().reset();
}
