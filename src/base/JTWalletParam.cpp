/*
 * Turns the paging request into request parameters; PageNum is sent even when it is 0.
 */
#include "base/JTWalletParam.h"

platform::Params JTWalletParam::toParams() const
{
    platform::Params params;
    if (UserID.hasValue())
        params["UserID"] = UserID.str();
    params["PageNum"] = std::to_string(PageNum);
    return params;
}
