// The whole road of a new user, in the built program against its own local
// operator server, on a fresh data folder, driven by scripts as a person
// would type the commands: register, record the documents, an address and a
// car; order an inspection, a temporary plate and a violation handling and
// pay them from the wallet, with Alipay and with WeChat Pay; hand in an
// appeal and cancel it; bind a card, top up and withdraw; then quit, start
// again and find everything where it was.

#include "ServerSupport.h"

#include "support/app/CarappRun.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"

using namespace servertest;

namespace {

constexpr const char* kRoadPhone = "13955556666";

// Each run must end by itself, without a command the shell refused.
void expectClean(const CarappRun& run)
{
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;
}

bool shows(const std::string& screen, const std::string& text)
{
    return screen.find(text) != std::string::npos;
}

const char* const kRegister = R"(settle
tap @home_03
tap 注    册
type 请输入您的手机号 = 13955556666
tap 获取验证码
settle
type 请输入短信验证码 = 123456
type 请输入密码 = abc123
type 请再次输入密码 = abc123
tap 下一步
settle
wait 1
tap 跳过完善资料
settle
)";

const char* const kRecord = R"(tap @home_03
tap 资料管理
tap 驾驶证
type 请输入姓名 = 王明
type 请输入证号 = 310101199001011234
tap 驾驶证照片
tap 选择图片
photo -
tap 保存
settle
wait 2
tap 身份证
settle
type 输入身份证号 = 310101199001011234
tap 身份证正面
tap 相册
photo -
tap 身份证背面
tap 相册
photo -
tap 保存
settle
wait 2
tap 收货地址管理
settle
tap @address_02
type 请输入收货人 = 王明
tap 所在地区:
tap 确定
type 请输入详细地址 = 南京东路100号
tap 提  交
settle
wait 2
back
back
tap 我的车辆
settle
tap @address_02
type 请输入车牌号 = B54321
type 请输入完整的发动机号 = 12345678
tap 添加车辆
settle
wait 2
back
back
)";

// An inspection left unpaid, a temporary plate paid with Alipay, a violation
// handling paid with WeChat Pay, an appeal handed in and cancelled, a card
// bound.
const char* const kOrderAndPay = R"(settle
tap 代验车
settle
tap 车辆
settle
tap 沪B54321
tap 行驶证
tap 相册
photo -
tap 交强险第三联
tap 相册
photo -
tap 去支付
settle
back
back
tap 临牌购买
settle
tap 交强险第三联
tap 相册
photo -
tap 购车发票扫描件
tap 相册
photo -
tap 出厂合格证/入关证明
tap 相册
photo -
tap 去支付
settle
tap 立即支付
pay alipay 9000
settle
tap @home_08
settle
wait 2
tap 沪B54321
tap 违章查询
settle
tap @add_02 #1
tap @add_02
tap 违章处理
settle
tap 行驶证照片
tap 选择图片
photo -
tap 处理
settle
tap 去支付
settle
tap @add_02 #1
tap 立即支付
settle
pay wechat 0
settle
tap @home_09
settle
tap 车牌号
settle
tap 沪B54321
type 上海市 = 南京东路口
tap 违停单照片
tap 选择图片
photo -
tap 提交解答资料
settle
wait 3
tap @home_03
tap 我的订单
settle
tap 违停解答
settle
tap 沪B54321
tap 取消
settle
wait 2
back
tap 我的钱包
settle
tap 绑定银行卡
tap 银行名称
tap 中国银行
type 请输入银行卡号 = 6222020200000000006
type 请输入姓名 = 王明
tap 保 存
settle
wait 2
quit
)";

// An appeal handed in and left to the operator's review, which comes half an
// hour later; a top-up of 500 yuan with Alipay; the unpaid inspection paid
// from the wallet, then a withdrawal to the card.
const char* const kWalletPaymentAndWithdrawal = R"(settle
tap 违停解答
settle
tap 车牌号
settle
tap 沪B54321
type 上海市 = 人民广场
tap 违停单照片
tap 选择图片
photo -
tap 提交解答资料
settle
wait 1800
tap 个人中心
tap 我的钱包
settle
tap 充值
settle
tap 请选择充值金额
tap 500 元
tap 立即充值
settle
pay alipay 9000
settle
wait 2
tap 个人中心
tap 我的订单
settle
tap 代验车
settle
tap 去付款
settle
tap @add_02 #2
tap 立即支付
settle
tap @home_03
tap 我的钱包
settle
tap 提现申请
settle
type 请输入金额 = 100
tap 提 交
settle
wait 2
quit
)";

// Everything, after a restart.
const char* const kLookAround = R"(settle
tap @home_03
tap 我的订单
settle
tap 违章
settle
tap 临时牌照
settle
tap 代验车
settle
tap 违停解答
settle
back
tap 我的钱包
settle
back
tap 我的车辆
settle
back
tap 资料管理
tap 收货地址管理
settle
quit
)";

TEST(CarappRoad, ANewUserGoesEveryRoadAndFindsItAllAfterARestart)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    ScratchDirectory directory("carapp-road");

    auto first = runCarappScript(directory.path(), std::string(kRegister) + kRecord + kOrderAndPay);
    expectClean(first);
    // The picked photo shows in the slot it was picked for.
    EXPECT_TRUE(shows(screenAfter(first.output, "photo -"), "@photo:-")) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "tap 去支付"), "HUD: success 订单已生成")) << first.output;
    // Each payment app, while it holds the payment, says how to answer it.
    EXPECT_TRUE(shows(screenAfter(first.output, "tap 立即支付"), "PAY: Alipay is waiting \xE2\x80\x94 pay alipay 9000|6001|8000|4000")) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "tap 立即支付", Occurrence::Last), "PAY: WeChat is waiting \xE2\x80\x94 pay wechat 0|-1|-2")) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "pay alipay 9000"), "HUD: success 支付成功")) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "pay wechat 0"), "HUD: success 支付结果: 成功!")) << first.output;
    EXPECT_EQ(screenAfter(first.output, "pay wechat 0").find("PAY: "), std::string::npos) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "tap 提交解答资料"), "提交解答资料成功")) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "tap 取消"), "HUD: success 申诉已取消")) << first.output;
    EXPECT_TRUE(shows(screenAfter(first.output, "tap 保 存"), "HUD: success 绑定成功")) << first.output;

    auto second = runCarappScript(directory.path(), kWalletPaymentAndWithdrawal);
    expectClean(second);
    EXPECT_TRUE(shows(screenAfter(second.output, "tap 提交解答资料"), "提交解答资料成功")) << second.output;
    EXPECT_TRUE(shows(screenAfter(second.output, "pay alipay 9000"), "HUD: success 支付成功")) << second.output;
    auto paying = screenAfter(second.output, "tap 去付款");
    EXPECT_TRUE(shows(paying, "剩余500.00元")) << second.output;
    EXPECT_TRUE(shows(paying, "￥200.00")) << second.output;
    // A wallet payment returns to the home screen once the server took it.
    EXPECT_TRUE(shows(screenAfter(second.output, "tap 立即支付"), "@home_title")) << second.output;
    EXPECT_TRUE(shows(screenAfter(second.output, "tap 我的钱包", Occurrence::Last), "余额  300.00元")) << second.output;
    EXPECT_TRUE(shows(screenAfter(second.output, "tap 提 交"), "HUD: success 提现申请已提交")) << second.output;

    auto third = runCarappScript(directory.path(), kLookAround);
    expectClean(third);
    // Still signed in, with every order in the state it was left in.
    EXPECT_TRUE(shows(screenAfter(third.output, "tap @home_03"), kRoadPhone)) << third.output;
    struct Segment {
        const char* command;
        const char* row;
        const char* status;
    };
    const Segment segments[] = {
        { "tap 违章", "沪B54321", "[已付款 (disabled)]" },
        { "tap 临时牌照", "上海临时牌照申请", "[已付款 (disabled)]" },
        { "tap 代验车", "沪B54321", "[已付款 (disabled)]" },
        { "tap 违停解答", "沪B54321", "[已取消 (disabled)]" },
        // The second appeal, dated by the app's clock, was reviewed while
        // the app waited and now asks for its fee.
        { "tap 违停解答", "- 沪B54321 | 2016-03-01 09:05:07 | [取消] | [去付款]\n", "[去付款]" },
    };
    for (const auto& segment : segments) {
        auto screen = screenAfter(third.output, segment.command);
        EXPECT_TRUE(shows(screen, segment.row)) << segment.command << "\n" << third.output;
        EXPECT_TRUE(shows(screen, segment.status)) << segment.command << "\n" << third.output;
    }
    auto wallet = screenAfter(third.output, "tap 我的钱包");
    EXPECT_TRUE(shows(wallet, "余额  200.00元")) << third.output;
    for (const char* record : { "500.00元", "-200.00元", "-100.00元" })
        EXPECT_TRUE(shows(wallet, record)) << record << "\n" << third.output;
    EXPECT_TRUE(shows(screenAfter(third.output, "tap 我的车辆"), "沪B54321")) << third.output;
    EXPECT_TRUE(shows(screenAfter(third.output, "tap 收货地址管理"), "南京东路100号")) << third.output;
}

TEST(CarappRoad, AStoredAccountTheServerNoLongerKnowsIsToldAtStart)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    ScratchDirectory directory("carapp-unknown-account");
    expectClean(runCarappScript(directory.path(), std::string(kRegister) + "quit\n"));
    auto known = runCarappScript(directory.path(), "quit\n");
    EXPECT_EQ(known.output.find("NOTICE:"), std::string::npos) << known.output;

    // The server's state is removed; the app still holds the account.
    std::filesystem::remove_all(directory.path() / "app" / "sandbox");
    auto unknown = runCarappScript(directory.path(), "quit\n");
    EXPECT_EQ(unknown.output.rfind("NOTICE: 用户不存在，请退出后重新登录 (13955556666)\n", 0), 0u) << unknown.output;
}

}
