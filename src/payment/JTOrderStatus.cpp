/*
 * Maps an order's status text to the row button and the detail wording the order screens show, and
 * formats its amounts and speed. Both row lookups go through lookOf, which checks the kind's own
 * table before the table every kind shares and falls back to the cancelled look. Each call parses
 * the status once with code(), so the whole lookup works on one integer.
 */
#include "payment/JTOrderStatus.h"

#include <initializer_list>

long long JTOrderStatus::code(const platform::Text& status)
{
    return platform::integerValue(status.str());
}

namespace {

using RowLook = JTOrderStatus::RowLook;

struct StatusLook {
    long long code;
    RowLook look;
};

// rowLook uses this for code 1 and appealRowLook for code 6, so those two payable rows get the
// same button.
RowLook payLook() { return { .image = "order_04", .title = "去付款", .showsCancel = true, .payable = true }; }

// The look of `code`: the kind's own looks first, then those every kind
// shares; any other code is cancelled.
RowLook lookOf(long long code, std::initializer_list<StatusLook> own)
{
    // Checked only after the kind's own entries, so a kind can override any of codes 2 to 5 by
    // listing it in its own table.
    static const StatusLook shared[] = {
        { 2, { .image = "order_02", .title = "已付款", .themeTitle = true } },
        { 3, { .image = "order_02", .title = "处理中", .themeTitle = true } },
        { 4, { .image = "order_05", .title = "已失败" } },
        { 5, { .image = "order_06", .title = "已完成" } },
    };
    for (const auto& entry : own)
        if (entry.code == code)
            return entry.look;
    for (const auto& entry : shared)
        if (entry.code == code)
            return entry.look;
    return { .image = "order_05", .title = "已取消" };
}

}

JTOrderStatus::RowLook JTOrderStatus::rowLook(const platform::Text& status)
{
    // Example: status "1" gives the pay button, "2" the shared 已付款 look, and "9" or "" falls
    // through both tables to 已取消.
    return lookOf(code(status), { { 1, payLook() } });
}

JTOrderStatus::RowLook JTOrderStatus::appealRowLook(const platform::Text& status)
{
    // Unlike rowLook, code 1 here is 待审核 and cannot pay; code 4 still comes from the shared table
    // as 已失败.
    return lookOf(code(status),
        {
            { 1, { .image = "order_04", .title = "待审核" } },
            { 6, payLook() },
            { 7, { .image = "order_05", .title = "已拒绝" } },
        });
}

std::string JTOrderStatus::detailText(const platform::Text& status)
{
    // Reads the integer code, while detailPayable compares the exact text "1", so the two can
    // answer differently for the same status text.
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
