#pragma once

#include <string>

namespace server {

// "scheme://host[:port]" of an address, as it is written: the address up to
// its path, query or fragment ("http://127.0.0.1:8001/API/" ->
// "http://127.0.0.1:8001"). An address without a scheme comes back whole.
// The services a server plays beside the operator's handlers answer at its
// origin, and a page's Origin or Referer names the site it came from.
std::string originOf(const std::string& address);

}
