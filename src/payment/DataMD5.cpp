/*
 * Builds WeChat Pay MD5 signatures. Each public signer puts its parameters into a sorted map and
 * passes the map, with a key, to signatureOf. signatureOf joins the fields through
 * WXUtil::signedFields, appends "key=" and the key, and hashes the result with WXUtil::md5.
 * getSignForMD5 and createMd5Sign sign with partnerkey, and createMD5SingForPay signs with
 * kPayRequestKey.
 */
#include "payment/DataMD5.h"

#include "payment/WXUtil.h"

namespace {

std::string signatureOf(const DataMD5::Dictionary& fields, const std::string& key)
{
    // The key pair is appended after the joined fields rather than put into the map, so it always
    // comes last, wherever its name would sort.
    return WXUtil::md5(WXUtil::signedFields(fields) + "key=" + key);
}

}

DataMD5::DataMD5(std::string appid, std::string mch_id, std::string nonce_str, std::string partner_id, std::string body,
    std::string out_trade_no, std::string total_fee, std::string spbill_create_ip, std::string notify_url,
    std::string trade_type)
    : appid(std::move(appid))
    , mch_id(std::move(mch_id))
    , nonce_str(std::move(nonce_str))
    , partnerkey(std::move(partner_id))
    , body(std::move(body))
    , out_trade_no(std::move(out_trade_no))
    , total_fee(std::move(total_fee))
    , spbill_create_ip(std::move(spbill_create_ip))
    , notify_url(std::move(notify_url))
    , trade_type(std::move(trade_type))
{
}

std::string DataMD5::getSignForMD5() const
{
    return createMd5Sign({
        { "appid", appid },
        { "mch_id", mch_id },
        { "nonce_str", nonce_str },
        { "body", body },
        { "out_trade_no", out_trade_no },
        { "total_fee", total_fee },
        { "spbill_create_ip", spbill_create_ip },
        { "notify_url", notify_url },
        { "trade_type", trade_type },
    });
}

std::string DataMD5::createMd5Sign(const Dictionary& dictionary) const { return signatureOf(dictionary, partnerkey); }

std::string DataMD5::createMD5SingForPay(const std::string& appid_key, const std::string& partnerid,
    const std::string& prepayid, const std::string& package, const std::string& noncestr, unsigned int timestamp) const
{
    return signatureOf(
        {
            { "appid", appid_key },
            { "noncestr", noncestr },
            { "package", package },
            { "partnerid", partnerid },
            { "prepayid", prepayid },
            { "timestamp", std::to_string(timestamp) },
        },
        kPayRequestKey);
}

std::string DataMD5::md5(const std::string& text) { return WXUtil::md5(text); }
