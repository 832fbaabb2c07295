/*
 * Keeps handlers in a map keyed by the lower-cased name, so add and find reach the same entry for
 * any spelling of a name. HandlerRequest reads form fields, giving an absent field as no value or
 * as empty text.
 */
#include "server/HandlerRegistry.h"

#include <algorithm>
#include <cctype>

namespace server {

std::optional<std::string> HandlerRequest::field(const std::string& key) const
{
    auto it = form.find(key);
    if (it == form.end())
        return std::nullopt;
    return it->second;
}

std::string HandlerRequest::text(const std::string& key) const
{
    // An absent field and one sent empty both give empty text here; field tells the two apart.
    return field(key).value_or("");
}

void HandlerRegistry::add(const std::string& name, Handler handler)
{
    handlers_[keyOf(name)] = std::move(handler);
}

const Handler* HandlerRegistry::find(const std::string& name) const
{
    auto it = handlers_.find(keyOf(name));
    return it == handlers_.end() ? nullptr : &it->second;
}

std::string HandlerRegistry::keyOf(const std::string& name)
{
    std::string key = name;
    // The cast to unsigned char keeps bytes above 127, as in UTF-8 names, from reaching tolower as
    // negative values.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

}
