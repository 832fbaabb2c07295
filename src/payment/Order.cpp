/*
 * Builds the Alipay order string, and the quote check, from one shared list of key and
 * field-pointer pairs, so both walk the same fields in the same order, and that order is the order
 * of the string.
 */
#include "payment/Order.h"

#include <utility>
#include <vector>

namespace {

// The pointers point into the given order, so the list is only usable while that order lives.
std::vector<std::pair<const char*, const std::optional<std::string>*>> fieldsOf(const Order& order)
{
    return {
        { "partner", &order.partner },
        { "seller_id", &order.seller },
        { "out_trade_no", &order.tradeNO },
        { "subject", &order.productName },
        { "body", &order.productDescription },
        { "total_fee", &order.amount },
        { "notify_url", &order.notifyURL },
        { "service", &order.service },
        { "payment_type", &order.paymentType },
        { "_input_charset", &order.inputCharset },
        { "it_b_pay", &order.itBPay },
        { "show_url", &order.showUrl },
        { "sign_date", &order.rsaDate },
        { "app_id", &order.appID },
    };
}

}

std::string Order::description() const
{
    std::string text;
    for (const auto& [key, value] : fieldsOf(*this)) {
        // An unset field leaves no key at all, while a set empty one still gives key="".
        if (!value->has_value())
            continue;
        // The partner leads the string; every later field is joined by "&".
        if (value != &partner)
            text += "&";
        text += key;
        text += "=\"";
        text += **value;
        text += "\"";
    }
    return text;
}

bool Order::hasQuoteInValues() const
{
    for (const auto& [key, value] : fieldsOf(*this)) {
        // Only values are searched, since the keys are fixed and hold no quotation mark.
        if (value->has_value() && (*value)->find('"') != std::string::npos)
            return true;
    }
    return false;
}
