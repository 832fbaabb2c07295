#include "base/KLAccountTool.h"

#include "base/PKRequestTool.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

using namespace platform;

void KLAccountTool::SaveAccount(const std::shared_ptr<JTUserModel>& account)
{
    auto& defaults = UserDefaults::standard();
    defaults.setData(kSaveKey, KeyedArchive::archivedData(account));
    // The stored account is a sign-in (or a sign-out) the user made: losing
    // it to a crash would ask them to do it again, so this burst's write
    // goes to the disk. The payments the app keeps are in a file of their
    // own, written to the disk as they are handed over.
    defaults.requireDurableWrite();
}

std::shared_ptr<JTUserModel> KLAccountTool::GetAccount()
{
    auto data = UserDefaults::standard().dataForKey(kSaveKey);
    if (!data)
        return nullptr;
    return KeyedArchive::unarchive<JTUserModel>(*data);
}

bool KLAccountTool::isUsable(const JTUserModel& user)
{
    const auto& id = user.UserID.str();
    if (!user.UserID.hasValue() || id.empty() || id.size() > 64)
        return false;
    // The mapper writes a JSON boolean as "true" or "false": no user's name.
    if (id == "true" || id == "false")
        return false;
    for (unsigned char c : id) {
        bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

bool KLAccountTool::isFreshRecordOfStoredUser(const JTUserModel& fresh)
{
    auto stored = GetAccount();
    return stored && isUsable(fresh) && fresh.UserID.str() == stored->UserID.str();
}

void KLAccountTool::refreshAccount(std::function<void()> done)
{
    auto account = GetAccount();
    if (!account) {
        if (done)
            done();
        return;
    }
    // The reply is read here rather than as a list of records: an empty
    // list signs the user out, but a list of junk rows is no empty list.
    PKRequestTool::requestResultCodeWithURL(
        "GetUserInfo.ashx", Params { { "UserID", account->UserID.str() } },
        [done](const Json& result, int code) {
            // A user who signed out while the request was out stays out.
            if (code == 1 && result.is_array() && GetAccount()) {
                if (result.empty()) {
                    SaveAccount(nullptr);
                } else if (result.front().is_object()) {
                    auto fresh = recordFromJson<JTUserModel>(result.front());
                    if (isFreshRecordOfStoredUser(*fresh))
                        SaveAccount(fresh);
                }
            }
            if (done)
                done();
        },
        [done](const HttpError&) {
            if (done)
                done();
        });
}
