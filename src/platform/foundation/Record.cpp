#include "platform/foundation/Record.h"

#include <cmath>

namespace platform {

Text textFromJson(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return Text(value.get<std::string>());
    case Json::value_t::boolean:
        return Text(value.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return Text(value.dump());
    case Json::value_t::number_float: {
        // A whole number reads as one ("25", not "25.0"), as a server's 25.0
        // shows on a phone.
        double number = value.get<double>();
        if (std::trunc(number) == number && std::fabs(number) < 1e15)
            return Text(std::to_string(static_cast<long long>(number)));
        return Text(value.dump());
    }
    default:
        return Text();
    }
}

namespace {
bool namesPassword(const std::string& key)
{
    return key.find("Password") != std::string::npos || key.find("password") != std::string::npos;
}
}

void maskPasswords(Json& value)
{
    if (value.is_array()) {
        for (auto& element : value)
            maskPasswords(element);
        return;
    }
    if (!value.is_object())
        return;
    for (auto& [key, member] : value.items()) {
        if (namesPassword(key))
            member = "***";
        else
            maskPasswords(member);
    }
}

std::string describe(const Params& params)
{
    std::string out = "{";
    bool first = true;
    for (auto& [key, value] : params) {
        out += first ? "" : ";";
        out += " " + key + " = " + (namesPassword(key) ? std::string("***") : value);
        first = false;
    }
    out += params.empty() ? "}" : " }";
    return out;
}

}
