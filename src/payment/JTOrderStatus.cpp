#include "payment/JTOrderStatus.h"


long long JTOrderStatus::code(const platform::Text& status)
{
    return platform::integerValue(status.str());
}

JTOrderStatus::RowLook JTOrderStatus::rowLook(const platform::Text& status)
{
    switch (code(status)) {
    case 1:
        return { "order_04", "去付款", false, true, true };
    case 2:
        return { "order_02", "已付款", true, false, false };
    case 3:
        return { "order_02", "处理中", true, false, false };
    case 4:
        return { "order_05", "已失败", false, false, false };
    case 5:
        return { "order_06", "已完成", false, false, false };
    default:
        return { "order_05", "已取消", false, false, false };
    }
}

JTOrderStatus::RowLook JTOrderStatus::appealRowLook(const platform::Text& status)
{
    switch (code(status)) {
    case 1:
        return { "order_04", "待审核", false, false, false };
    case 2:
        return { "order_02", "已付款", true, false, false };
    case 3:
        return { "order_02", "处理中", true, false, false };
    case 4:
        return { "order_05", "已失败", false, false, false };
    case 5:
        return { "order_06", "已完成", false, false, false };
    case 6:
        return { "order_04", "去付款", false, true, true };
    case 7:
        return { "order_05", "已拒绝", false, false, false };
    default:
        return { "order_05", "已取消", false, false, false };
    }
}

std::string JTOrderStatus::detailText(const platform::Text& status)
{
    switch (code(status)) {
    case 1:
        return "未付款";
    case 2:
        return "已付款";
    case 3:
        return "处理中";
    case 4:
        return "申诉失败";
    case 5:
        return "已完成";
    default:
        return "已取消";
    }
}

platform::Money JTOrderStatus::amount(const platform::Text& text)
{
    return platform::Money::parseOrZero(text.str());
}

std::string JTOrderStatus::amountText(const platform::Text& text)
{
    return "￥" + amount(text).format();
}

std::string JTOrderStatus::speedText(const platform::Text& speed)
{
    return speed == "1" ? "普通处理" : "加急处理";
}
