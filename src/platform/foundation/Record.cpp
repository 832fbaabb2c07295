/*
 * Holds the untemplated parts of record handling. textFromJson turns one JSON value into field
 * text. parseJson runs a strict SAX parse through DepthBoundedBuilder, which forwards each event
 * to nlohmann's DOM builder but refuses to open a container past the bound. maskPasswords and
 * describe hide the values of password keys before anything is logged.
 */
#include "platform/foundation/Record.h"

#include <cmath>
#include <utility>

namespace platform {

Text textFromJson(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return Text(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return Text(value.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return Text(value.dump());
    case Json::value_t::number_float: {
        // A whole number reads as one ("25", not "25.0"), as a server's 25.0
        // shows on a phone.
        double number = value.get<double>();
        // The 1e15 bound keeps the cast to long long exact; 1e20 or 2.5 fall through to dump().
        if (std::trunc(number) == number && std::fabs(number) < 1e15)
            return Text(std::to_string(static_cast<long long>(number)));
        return Text(value.dump());
    }
    // Null, objects, arrays and discarded values give a Text without a value, so a field set from
    // JSON null reads as unset.
    default:
        return Text();
    }
}

Text textFromJson(Json&& value)
{
    // Moves the string out instead of copying it; every other kind is formatted by the const
    // overload.
    if (value.is_string())
        return Text(std::move(value.get_ref<std::string&>()));
    return textFromJson(std::as_const(value));
}

namespace {

// Builds the value as nlohmann's own DOM builder does, and stops the parse
// the moment an array or object opens one level past the bound. The parser
// itself keeps no recursion, so a deep text costs nothing before the stop.
class DepthBoundedBuilder {
public:
    using Inner = nlohmann::detail::json_sax_dom_parser<Json>;

    DepthBoundedBuilder(Json& result, std::size_t maxDepth)
        : inner_(result, /*allow_exceptions=*/false)
        , maxDepth_(maxDepth)
    {
    }

    bool null() { return inner_.null(); }
    bool boolean(bool value) { return inner_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return inner_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return inner_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return inner_.number_float(value, text); }
    bool string(Json::string_t& value) { return inner_.string(value); }
    bool binary(Json::binary_t& value) { return inner_.binary(value); }
    bool key(Json::string_t& value) { return inner_.key(value); }
    bool start_object(std::size_t size) { return enter() && inner_.start_object(size); }
    bool end_object()
    {
        --depth_;
        return inner_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && inner_.start_array(size); }
    bool end_array()
    {
        --depth_;
        return inner_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return inner_.parse_error(position, token, error);
    }

private:
    // With maxDepth 64 the 64th nested container is accepted and the 65th returns false, which
    // stops sax_parse at once; the count drops only in end_object and end_array.
    bool enter() { return ++depth_ <= maxDepth_; }

    Inner inner_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
};

bool namesPassword(const std::string& key)
{
    // Case-sensitive and anywhere in the key: "UserPassword" and "password2" match.
    return key.find("Password") != std::string::npos || key.find("password") != std::string::npos;
}
}

Json parseJson(std::string_view text, std::size_t maxDepth)
{
    Json result;
    DepthBoundedBuilder builder(result, maxDepth);
    bool parsed = parseJsonWith(text, builder);
    if (!parsed)
        return Json(Json::value_t::discarded);
    return result;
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
    // A masked member is replaced whole, even an object or array, and its contents are not walked.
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
        // Example: {a: "1", Password: "x"} gives "{ Password = ***; a = 1 }" in map order; an
        // empty map gives "{}".
        out += first ? "" : ";";
        out += " " + key + " = " + (namesPassword(key) ? std::string("***") : value);
        first = false;
    }
    out += params.empty() ? "}" : " }";
    return out;
}

}
