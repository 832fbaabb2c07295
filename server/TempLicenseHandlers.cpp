/*
 * Handles a temporary licence request. It checks the user, the service choice, the ID card, the
 * uploaded images and the delivery address in turn, and refuses with the first check that fails.
 * Then it takes an order number, stores the three photos under names made from that number, and
 * appends one order record with status "1". registerHandlers binds it to AddTempLicense.ashx.
 */
#include "server/TempLicenseHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"

namespace server::TempLicenseHandlers {

namespace {

using namespace HandlerChecks;

Reply addTempLicense(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto choice = serviceChoice(state, *user, request, { "PriceTempLicenseSH", "PriceTempLicenseOther", "PriceTempLicenseAdd" });
    if (choice.refusal)
        return *choice.refusal;
    auto card = request.text("IDCardNo");
    // A card equal to the refusal's own prompt text counts as missing.
    if (card.empty() || card == "请上传身份证信息")
        return Reply::refusal("请上传身份证信息");
    if (request.text("ImageCode2").empty() || request.text("Invoice").empty() || request.text("LFactory").empty())
        return Reply::refusal("请上传证件照片");
    if (request.text("UserName").empty() || request.text("Tel").empty() || request.text("Address").empty()
        || request.text("Address") == "请选择地址")
        return Reply::refusal("请选择收件地址");
    auto photos = photosOf(request);
    // All checks come before nextOrderNo, so a refused request uses up no order number.
    if (photos.size() != 3)
        return Reply::refusal("照片数量有误");

    auto orderNo = nextOrderNo(state, "LP");
    // The photos come in the order insurance copy, invoice, factory proof.
    std::string pictures[3];
    // For example, the first photo of an order is stored as "templicense-<orderNo>-1.jpg".
    for (std::size_t i = 0; i < photos.size(); ++i)
        pictures[i] = storePhoto(state, "templicense-" + orderNo + "-" + std::to_string(i + 1) + ".jpg", *photos[i]);
    // The fee is stored as text made by yuanText, and the record ID comes from the "TempLicenseID"
    // counter.
    state.records(Orders::tempLicenseOrders().collection)
        .append({ { "TempLicenseID", state.nextNumber("TempLicenseID") }, { "TempLicenseOrderNo", orderNo },
            { "TempLicenseUserID", request.text("UserID") }, { "TempLicenseCategoryID", choice.category }, { "TempLicenseSpeed", choice.speed },
            { "TempLicenseIDCardNo", card }, { "TempLicenseInsurance", pictures[0] }, { "TempLicenseInvoice", pictures[1] },
            { "TempLicenseLFactory", pictures[2] }, { "TempLicenseFee", yuanText(choice.fee) }, { "TempLicenseUserName", request.text("UserName") },
            { "TempLicenseAddress", request.text("Address") }, { "TempLicenseTel", request.text("Tel") }, { "TempLicenseStatus", "1" },
            { "TempLicenseAddtime", now(state) } });
    return Reply::success(orderNo);
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("AddTempLicense.ashx", addTempLicense);
}

}
