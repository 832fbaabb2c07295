#pragma once
// The handlers the server knows, by name. Names are matched without regard
// to case, as the operator's server does: the app spells some in lower case
// ("getservicephone.ashx") and most in mixed case.

#include "server/Handler.h"

#include <map>
#include <string>

namespace server {

class HandlerRegistry {
public:
    // Registers `handler` under `name` ("GetCarList.ashx"); a second
    // registration of a name replaces the first.
    void add(const std::string& name, Handler handler);
    // The handler of that name, or null.
    const Handler* find(const std::string& name) const;

private:
    static std::string keyOf(const std::string& name);

    std::map<std::string, Handler> handlers_;
};

}
