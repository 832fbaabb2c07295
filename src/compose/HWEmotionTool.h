#pragma once
// The emotion sets of the bundle and the recently used emotions.
//
// The sets are property lists in the bundle, each a list of emotions in
// file order. The default set is read once and kept for the app's run (a
// missing or unreadable file keeps nothing, so the next call reads again).
// The recent emotions live only in "emotions.archive" in the documents
// folder, newest first: every read goes to the file and every addition
// rewrites it whole, through a temporary file and a rename.

#include "compose/HWEmotion.h"

#include "platform/foundation/Record.h"

#include <filesystem>
#include <memory>
#include <string>

class HWEmotionTool {
public:
    using EmotionList = platform::RecordList<HWEmotion>;

    static constexpr const char* kDefaultSetFile = "defaultImage.plist";
    static constexpr const char* kEmojiSetFile = "default.plist";
    static constexpr const char* kTaviSetFile = "EmotionIcons/tavi/info.plist";
    static constexpr const char* kRecentFile = "emotions.archive";

    static EmotionList defaultEmotions();
    // Empty when there is no archive yet, and when it cannot be read.
    static EmotionList recentEmotions();
    static void addRecentEmotion(const std::shared_ptr<HWEmotion>& emotion);
    // The first emotion of the default set whose `chs` is exactly `chs`.
    static std::shared_ptr<HWEmotion> emotionWithChs(const std::string& chs);

    // A set file of the bundle (a path below the bundle folder), read
    // afresh; empty when the file is missing or holds no list.
    static EmotionList emotionsFromBundleFile(const std::string& name);
    static std::filesystem::path recentFilePath();

    // Forgets the cached default set (tests that change the bundle).
    static void resetCache();
};
