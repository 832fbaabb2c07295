#pragma once
// How the three order kinds read and show their status and amounts. The
// list row reads a status as an integer (leading digits, so an empty or odd
// status is 0 and shows as cancelled); the detail screens offer paying and
// cancelling only for the exact text "1".

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/Text.h"

#include <string>

class JTOrderStatus {
public:
    // The row button of an order in the list. Rows name the flags they set;
    // an unnamed flag is off.
    struct RowLook {
        std::string image;
        std::string title;
        bool themeTitle = false; // theme colour, else white
        bool showsCancel = false;
        bool payable = false;
    };

    static long long code(const platform::Text& status);
    static RowLook rowLook(const platform::Text& status);
    // The row button of a parking-ticket appeal, its status read as an
    // integer: only status 6 pays and shows the cancel button.
    static RowLook appealRowLook(const platform::Text& status);
    // "未付款", "已付款", "处理中", "申诉失败", "已完成" or "已取消".
    static std::string detailText(const platform::Text& status);
    // Whether a detail screen offers paying and cancelling.
    static bool detailPayable(const platform::Text& status) { return status == "1"; }

    // An amount text's leading decimal, read exactly ("15元" is 15; 0 when
    // the text does not begin with a number).
    static platform::Money amount(const platform::Text& text);
    // "￥%.2f" of amount().
    static std::string amountText(const platform::Text& text);
    // "普通处理" for "1", else "加急处理".
    static std::string speedText(const platform::Text& speed);
};
