#pragma once
// The notice list's request: only the page, sent as a decimal number.

#include "platform/foundation/Record.h"

#include <string>

struct JTAdvertiseParam {
    int PageNum = 0;

    platform::Params toParams() const { return { { "PageNum", std::to_string(PageNum) } }; }
};
