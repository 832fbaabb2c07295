#include "payment/JTOrderStatus.h"

long long JTOrderStatus::code(const platform::Text& status)
{
    return platform::integerValue(status.str());
}

JTOrderStatus::RowLook JTOrderStatus::rowLook(const platform::Text& status)
{
    switch (code(status)) {
    case 1:
        return { .image = "order_04", .title = "去付款", .showsCancel = true, .payable = true };
    case 2:
        return { .image = "order_02", .title = "已付款", .themeTitle = true };
    case 3:
        return { .image = "order_02", .title = "处理中", .themeTitle = true };
    case 4:
        return { .image = "order_05", .title = "已失败" };
    case 5:
        return { .image = "order_06", .title = "已完成" };
    default:
        return { .image = "order_05", .title = "已取消" };
    }
}

JTOrderStatus::RowLook JTOrderStatus::appealRowLook(const platform::Text& status)
{
    switch (code(status)) {
    case 1:
        return { .image = "order_04", .title = "待审核" };
    case 2:
        return { .image = "order_02", .title = "已付款", .themeTitle = true };
    case 3:
        return { .image = "order_02", .title = "处理中", .themeTitle = true };
    case 4:
        return { .image = "order_05", .title = "已失败" };
    case 5:
        return { .image = "order_06", .title = "已完成" };
    case 6:
        return { .image = "order_04", .title = "去付款", .showsCancel = true, .payable = true };
    case 7:
        return { .image = "order_05", .title = "已拒绝" };
    default:
        return { .image = "order_05", .title = "已取消" };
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
    return platform::Money::parseLeading(text.str());
}

std::string JTOrderStatus::amountText(const platform::Text& text)
{
    return "￥" + amount(text).format();
}

std::string JTOrderStatus::speedText(const platform::Text& speed)
{
    return speed == "1" ? "普通处理" : "加急处理";
}
