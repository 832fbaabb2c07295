/*
 * Creates accounts and changes passwords in the scenario's users table, storing each password only
 * through Passwords::hashed. registerHandlers binds each request path to one of the four handlers
 * below. registerUser numbers a new user after the largest UserID and answers with the same user
 * reply the account handlers give.
 */
#include "server/RegisterHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Passwords.h"

#include "server/AccountHandlers.h"

#include <string>

namespace server::RegisterHandlers {

namespace {

// One more than the largest numeric UserID, so a new user never takes the
// ID of a seeded one.
std::string nextUserID(ScenarioState& state)
{
    // Seeded IDs "1", "2" and "7" give "8".
    return std::to_string(state.users().largestOf("UserID") + 1);
}

// A new account's record uses the phone number as its UserName. The wallet starts at "0.00" and
// each Have flag at "0". LevelInfo is a one-entry list for level 1, the list shape seeded users
// carry in that field.
Json newUser(const std::string& userID, const std::string& phone, const std::string& password)
{
    return {
        { "UserID", userID },
        { "UserName", phone },
        { "UserPassword", Passwords::hashed(password) },
        { "UserNickName", "" },
        { "UserIcon", "" },
        { "UserLastLoginTime", "" },
        { "UserWalletMoney", "0.00" },
        { "UserRegTime", "" },
        { "HaveDriveLicense", "0" },
        { "HaveDLicense", "0" },
        { "HaveInsurance", "0" },
        { "HaveIDCard", "0" },
        { "UserLevel", "1" },
        { "LevelInfo", Json::array({ { { "LevelID", "1" }, { "LevelName", "普通会员" }, { "LevelDescription", "" }, { "LevelDiscount", "1" } } }) },
    };
}

}

void registerHandlers(HandlerRegistry& registry)
{
    // The paths are the exact strings the app requests, including the lower-case
    // "updatepassword.ashx".
    registry.add("GetMessageCode.ashx", getMessageCode);
    registry.add("Register.ashx", registerUser);
    registry.add("updatepassword.ashx", updatePassword);
    registry.add("UpdatePassword2.ashx", updatePasswordOfUser);
}

// The state is unused; any non-empty Mobile gets the same code.
Reply getMessageCode(ScenarioState&, const HandlerRequest& request)
{
    if (request.text("Mobile").empty())
        return Reply::refusal("请输入手机号");
    return Reply::success(kSMSCode);
}

Reply registerUser(ScenarioState& state, const HandlerRequest& request)
{
    auto phone = request.text("UserName");
    auto password = request.text("Password");
    if (phone.empty())
        return Reply::refusal("请输入手机号");
    if (password.empty())
        return Reply::refusal("请输入密码");
    // Refusing a taken number keeps UserNames distinct, which userWithName relies on to find one
    // user by it.
    if (state.userWithName(phone))
        return Reply::refusal("该手机号已注册");
    auto user = state.users().append(newUser(nextUserID(state), phone, password));
    return Reply::success(AccountHandlers::userReply(*user));
}

Reply updatePassword(ScenarioState& state, const HandlerRequest& request)
{
    auto password = request.text("Password");
    // The empty password is refused before the lookup, so an unknown Mobile sent with no password
    // gets the password refusal.
    if (password.empty())
        return Reply::refusal("请输入密码");
    auto user = state.userWithName(request.text("Mobile"));
    if (!user)
        return Reply::refusal("该手机号尚未注册");
    (*user)["UserPassword"] = Passwords::hashed(password);
    state.users().save(user);
    return Reply::success("修改成功");
}

Reply updatePasswordOfUser(ScenarioState& state, const HandlerRequest& request)
{
    auto user = state.userWithID(request.text("UserID"));
    if (!user)
        return HandlerChecks::unknownUser();
    // The original password is checked first, so a wrong one sent with an empty new password gets
    // "原密码错误".
    if (!Passwords::matches(user->value("UserPassword", ""), request.text("OriginalPassword")))
        return Reply::refusal("原密码错误");
    auto password = request.text("Password");
    if (password.empty())
        return Reply::refusal("请输入新密码");
    (*user)["UserPassword"] = Passwords::hashed(password);
    state.users().save(user);
    return Reply::success("修改成功");
}

}
