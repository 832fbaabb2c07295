/*
 * Describes PhoneParam to the record helpers: its one field, Mobile, goes out under the form name
 * "Mobile".
 */
#include "account/PhoneParam.h"

using platform::field;

const platform::FieldTable<PhoneParam>& PhoneParam::fieldTable()
{
    static const platform::FieldTable<PhoneParam> table("PhoneParam",
        {
            field("Mobile", &PhoneParam::Mobile),
        });
    return table;
}
