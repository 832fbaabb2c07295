/*
 * Names the two members "UserName" and "Password" for the form; the table is built once, on first
 * use.
 */
#include "account/UserParam.h"

using platform::field;

const platform::FieldTable<UserParam>& UserParam::fieldTable()
{
    static const platform::FieldTable<UserParam> table("UserParam",
        {
            field("UserName", &UserParam::UserName),
            field("Password", &UserParam::Password),
        });
    return table;
}
