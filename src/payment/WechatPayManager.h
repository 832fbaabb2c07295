#pragma once
// A second WeChat Pay client: it posts a unified order that its caller has
// already written (XML) to the unified-order service through the HTTP
// client, and turns a successful reply into an app pay request for the
// WeChat client. Failures only reach the log.

#include <string>

class WechatPayManager {
public:
    // Stands for the application id in the pay request's signature.
    static constexpr const char* kPayRequestAppId = "此处填入appID";

    // Posts `xml` unchanged to the unified-order endpoint, as
    // "text/xml; charset=utf-8" with the endpoint as SOAPAction. On the main
    // thread later: a reply whose return_code and result_code are both
    // "SUCCESS" and that carries a prepay id hands the signed pay request to
    // the WeChat client; any other reply writes "参数不正确，请检查参数" to the
    // log, a transport failure "error is " and its description.
    void http(const std::string& xml);

    // 15 characters drawn from "0123456789ABCDEFGHIJKLMNOPQRST", the
    // pseudo-random generator seeded with the current second.
    static std::string generateTradeNO();
    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(const std::string& text);

private:
    static void handleReply(const std::string& body);
};
