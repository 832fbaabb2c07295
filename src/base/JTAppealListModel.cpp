/*
 * Reads an appeal record through a static table of its eleven fields and derives the status text
 * and allowed actions; statusText goes through statusCode, while isPayable and isCancellable test
 * the raw AppealStatus text.
 */
#include "base/JTAppealListModel.h"


using platform::field;

const platform::FieldTable<JTAppealListModel>& JTAppealListModel::fieldTable()
{
    using M = JTAppealListModel;
    static const platform::FieldTable<M> table("JTAppealListModel",
        {
            field("AppealID", &M::AppealID),
            field("AppealOrderNo", &M::AppealOrderNo),
            field("AppealUserID", &M::AppealUserID),
            field("AppealFee", &M::AppealFee),
            field("AppealCarNo", &M::AppealCarNo),
            field("AppealTime", &M::AppealTime),
            field("AppealAddress", &M::AppealAddress),
            field("AppealPic", &M::AppealPic),
            field("AppealReply", &M::AppealReply),
            field("AppealStatus", &M::AppealStatus),
            field("AppealAddtime", &M::AppealAddtime),
        });
    return table;
}

int JTAppealListModel::statusCode() const
{
    // strtol takes leading blanks, a sign and digits and stops at the first
    // other character; a text without digits reads 0.
    const std::string text = AppealStatus.str();
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Values beyond a million either way read 0, which keeps the cast to int in range; "9999999"
    // thus shows as 已取消.
    if (value > 1000000 || value < -1000000)
        return 0;
    return static_cast<int>(value);
}

std::string JTAppealListModel::statusText() const
{
    switch (statusCode()) {
    case 1: return "待审核";
    case 2: return "已付款";
    case 3: return "处理中";
    case 4: return "申诉失败";
    case 5: return "已完成";
    case 6: return "待付款";
    case 7: return "审核拒绝";
    // Code 0, from an empty or non-numeric status, and any code outside 1 to 7 land here.
    default: return "已取消";
    }
}

bool JTAppealListModel::isPayable() const
{
    // Exact text, so "06" shows 待付款 through statusCode but is not payable; a fee of "0" also
    // blocks payment.
    return AppealStatus.str() == "6" && feeValue().isPositive();
}

bool JTAppealListModel::isCancellable() const
{
    const std::string status = AppealStatus.str();
    return status == "1" || status == "4" || status == "6" || status == "7";
}

bool JTAppealListModel::hasReply() const
{
    return !AppealReply.str().empty();
}

platform::Money JTAppealListModel::feeValue() const
{
    return platform::Money::parseLeading(AppealFee.str());
}
