/*
 * Holds the server base address in one static, which setServerBaseURL replaces and ServerBaseURL
 * returns.
 */
#include "app/PKConfig.h"

namespace {
std::string& baseURL()
{
    static std::string url = "http://127.0.0.1:8001/API/";
    return url;
}
}

const std::string& ServerBaseURL()
{
    return baseURL();
}

void setServerBaseURL(const std::string& url)
{
    baseURL() = url;
}
