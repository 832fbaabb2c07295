#include "base/KLAccountTool.h"

#include "base/PKRequestTool.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

using namespace platform;

void KLAccountTool::SaveAccount(const std::shared_ptr<JTUserModel>& account)
{
    auto& defaults = UserDefaults::standard();
    defaults.setData(kSaveKey, KeyedArchive::archivedData(account));
    defaults.synchronize();
}

std::shared_ptr<JTUserModel> KLAccountTool::GetAccount()
{
    auto data = UserDefaults::standard().dataForKey(kSaveKey);
    if (!data)
        return nullptr;
    return KeyedArchive::unarchive<JTUserModel>(*data);
}

void KLAccountTool::refreshAccount(std::function<void()> done)
{
    auto account = GetAccount();
    if (!account) {
        if (done)
            done();
        return;
    }
    PKRequestTool::requestWithURL(
        "GetUserInfo.ashx", Params { { "UserID", account->UserID.str() } }, ModelClass<JTUserModel>(),
        [done](RecordList<JTUserModel> users, int code) {
            if (code == 1)
                SaveAccount(users.empty() ? nullptr : users.front());
            if (done)
                done();
        },
        [done](const HttpError&) {
            if (done)
                done();
        });
}
