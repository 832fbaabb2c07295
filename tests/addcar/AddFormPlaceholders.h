#pragma once
// What the add form's number fields ask for under an area's rule ("0" none,
// "100" the whole number, N the last N), as the user reads it.

#include <string>

namespace addcar {

inline std::string addFormPlaceholder(const std::string& rule, bool frame)
{
    const std::string number = frame ? "车架号" : "发动机号";
    if (rule == "0")
        return "不需要输入" + number;
    if (rule == "100")
        return "请输入完整的" + number;
    return "请输入" + number + "的后" + rule + "位";
}

}
