#pragma once
// The stored account: the keyed archive of the signed-in user under the user
// defaults key "KLUserSavekey". A user is signed in exactly when GetAccount()
// returns a record; each call returns a new copy, so changing it changes
// nothing until it is saved back.

#include "base/JTUserModel.h"

#include <functional>
#include <memory>

class KLAccountTool {
public:
    static constexpr const char* kSaveKey = "KLUserSavekey";

    // Stores the record (or, given null, the archive of nothing: signed out)
    // and writes the user defaults to storage at once.
    static void SaveAccount(const std::shared_ptr<JTUserModel>& account);
    // The stored user, or null when signed out or the archive is unreadable.
    static std::shared_ptr<JTUserModel> GetAccount();

    // Whether a user record from the server may become the stored account:
    // its UserID is an identifier (1 to 64 letters, digits, '-' or '_', as
    // the server's text or integer gives it). Every later request names the
    // user by it, so an account without one would be signed in as nobody.
    static bool isUsable(const JTUserModel& user);
    // Whether a fresh record may replace the stored account: it is usable
    // and names the user signed in now (nobody signed in: it may not).
    static bool isFreshRecordOfStoredUser(const JTUserModel& fresh);

    // The account refresh (GetUserInfo.ashx with the stored UserID): with
    // Code 1 the first record of the reply replaces the stored account when
    // it is a fresh record of that user (an empty list signs the user out);
    // any other outcome changes nothing.
    // `done` runs after the reply was handled, also after a failure. Without
    // a stored account nothing is sent and `done` runs at once.
    static void refreshAccount(std::function<void()> done = {});
};
