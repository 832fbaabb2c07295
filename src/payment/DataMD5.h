#pragma once
// The parameters of a WeChat Pay unified order and their MD5 signatures,
// by the rule of the unified order (sorted keys, empty values and the keys
// "sign" and "key" left out, then "key=" and the merchant API key).

#include <map>
#include <string>

class DataMD5 {
public:
    using Dictionary = std::map<std::string, std::string>;

    // The fixed text that stands for the key in the app pay request's
    // signature.
    static constexpr const char* kPayRequestKey = "fuqlrvem";

    DataMD5() = default;
    // `partner_id` is the merchant API key.
    DataMD5(std::string appid, std::string mch_id, std::string nonce_str, std::string partner_id, std::string body,
        std::string out_trade_no, std::string total_fee, std::string spbill_create_ip, std::string notify_url,
        std::string trade_type);

    // The signature of the nine order parameters with `partnerkey`.
    std::string getSignForMD5() const;
    std::string createMd5Sign(const Dictionary& dictionary) const;
    // The app pay request's signature, with kPayRequestKey as the key.
    std::string createMD5SingForPay(const std::string& appid_key, const std::string& partnerid,
        const std::string& prepayid, const std::string& package, const std::string& noncestr,
        unsigned int timestamp) const;

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(const std::string& text);

    std::string appid;
    std::string mch_id;
    std::string nonce_str;
    std::string partnerkey;
    std::string body;
    std::string out_trade_no;
    std::string total_fee;
    std::string spbill_create_ip;
    std::string notify_url;
    std::string trade_type;
};
