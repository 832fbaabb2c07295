#include "server/AppealHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"
#include "server/PaymentApps.h"

namespace server::AppealHandlers {

namespace {

using namespace HandlerChecks;

bool ownsCar(ScenarioState& state, const std::string& userID, const std::string& carNo)
{
    return static_cast<bool>(state.cars().findOwned(userID, "CarNo", carNo));
}

Reply addAppeal(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto userID = request.text("UserID");
    // The appeal fee is the server's price, undiscounted.
    auto fee = priceOf(state, "PriceAppeal");
    if (!fee || *fee <= 0 || fenOf(request.text("Fee")) != *fee)
        return Reply::refusal("费用有误");
    if (!ownsCar(state, userID, request.text("CarNo")))
        return Reply::refusal("车辆不存在");
    if (request.text("Time").empty())
        return Reply::refusal("请选择时间");
    if (request.text("Address").empty())
        return Reply::refusal("请选择地址");
    auto photos = photosOf(request);
    auto code = request.text("ImageCode");
    if (photos.size() != 1 || !isImageCode(code))
        return Reply::refusal("请上传违停单照片");

    auto orderNo = nextOrderNo(state, "SS");
    auto picture = storePhoto(state, "appeal-" + orderNo + "-" + code + ".jpg", *photos.front());
    state.records(Orders::appeals().collection)
        .append({ { "AppealID", state.nextNumber("AppealID") }, { "AppealOrderNo", orderNo }, { "AppealUserID", userID },
            { "AppealFee", yuanText(*fee) }, { "AppealCarNo", request.text("CarNo") }, { "AppealTime", request.text("Time") },
            { "AppealAddress", request.text("Address") }, { "AppealPic", picture }, { "AppealReply", "" }, { "AppealStatus", "1" },
            { "AppealAddtime", now(state) } });
    return Reply::success(orderNo);
}

Reply getAppealList(ScenarioState& state, const HandlerRequest& request)
{
    return usersPage(state, request, Orders::appeals().collection);
}

Reply cancelAppeal(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto userID = request.text("UserID");
    auto appeals = state.records(Orders::appeals().collection);
    auto appeal = appeals.findOwned(userID, "AppealID", request.text("AppealID"));
    if (!appeal)
        return Reply::refusal("申诉不存在");
    auto status = appeal->value("AppealStatus", "");
    if (status != "1" && status != "4" && status != "6" && status != "7")
        return Reply::refusal("该申诉不能取消");
    (*appeal)["AppealStatus"] = Orders::kCancelled;
    appeals.save(appeal);
    // Paid now at a payment app, its fee would only come back to the wallet.
    PaymentApps::closeWaitingFor(state, textOf(*appeal, "AppealOrderNo"));
    return Reply::success("申诉已取消");
}

}

void review(ScenarioState& state)
{
    auto appeals = state.records(Orders::appeals().collection);
    auto waiting = appeals.withStatus("1");
    if (waiting.empty())
        return;
    auto seconds = secondsNow(state);
    for (auto& appeal : waiting) {
        auto handedIn = secondsOf(appeal->value("AppealAddtime", ""));
        if (!handedIn || seconds - *handedIn < kReviewSeconds)
            continue;
        (*appeal)["AppealStatus"] = "6";
        (*appeal)["AppealReply"] = kReviewAnswer;
        appeals.save(appeal);
    }
}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("AddAppeal.ashx", addAppeal);
    registry.add("GetAppealList.ashx", getAppealList);
    registry.add("CancelAppeal.ashx", cancelAppeal);
}

}
