/*
 * Answers the sign-in and user-record requests against the scenario's users. Login checks the
 * phone, then the password, and refuses at the first that fails. Both handlers reply with
 * userReply: a list of one record without its password.
 */
#include "server/AccountHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Passwords.h"

namespace server::AccountHandlers {

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("Login.ashx", login);
    registry.add("GetUserInfo.ashx", getUserInfo);
}

Json userReply(const Json& user)
{
    // The app keeps what it receives in its stored account; a password has
    // no business there.
    Json record = user;
    record.erase("UserPassword");
    return Json::array({ record });
}

Reply login(ScenarioState& state, const HandlerRequest& request)
{
    auto phone = request.text("UserName");
    auto password = request.text("Password");
    if (phone.empty())
        return Reply::refusal("请输入手机号");
    if (password.empty())
        return Reply::refusal("请输入密码");
    auto user = state.userWithName(phone);
    if (!user)
        return Reply::refusal("该手机号尚未注册");
    // The stored UserPassword is compared through Passwords::matches; a user record without one is
    // compared as an empty string.
    if (!Passwords::matches(user->value("UserPassword", ""), password))
        return Reply::refusal("密码错误");
    return Reply::success(userReply(*user));
}

Reply getUserInfo(ScenarioState& state, const HandlerRequest& request)
{
    auto user = state.userWithID(request.text("UserID"));
    if (!user)
        return HandlerChecks::unknownUser();
    return Reply::success(userReply(*user));
}

}
