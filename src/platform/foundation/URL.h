#pragma once
// A parsed URL: scheme, host, path and query, enough for the app to route the
// URLs through which other apps return to it. Query values are percent-decoded.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class URL {
public:
    explicit URL(const std::string& text);

    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    const std::string& path() const { return path_; }
    const std::string& query() const { return query_; }
    // The query's name=value pairs; a later duplicate replaces an earlier one.
    std::map<std::string, std::string> queryItems() const;
    bool isValid() const { return !scheme_.empty(); }

    // The name=value pairs of a query or a form-encoded body: "+" and "%20"
    // are both a space, a malformed escape stays as it came, a later
    // duplicate replaces an earlier one. Servers and the app read forms alike.
    static std::map<std::string, std::string> formFields(const std::string& encoded);
    // The same pairs decoded but in their order and with every duplicate,
    // for readers that must notice a name given twice.
    static std::vector<std::pair<std::string, std::string>> formPairs(const std::string& encoded);
    static std::string percentDecode(const std::string& text);
    static std::string percentEncode(const std::string& text);

private:
    std::string scheme_, host_, path_, query_;
};

}
