/*
 * Takes temporary-licence applications. addTempLicense checks the request's fields in turn and
 * refuses at the first failure. It then numbers the order "LP" plus 100000 plus a counter, stores
 * the three photos in state.files and answers with the order number. The orders and the counter
 * live in an Orders object shared through the registration lambda, not in ScenarioState, so they
 * begin afresh with each registration.
 */
#include "sandbox/TempLicenseHandlers.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace sandbox::TempLicenseHandlers {

namespace {

struct Orders {
    std::vector<Json> orders;
    int nextNumber = 1;
};

// The whole text must be a number above zero: "12.5" passes; "12abc", "0", "-3" and "" fail.
bool isPositiveAmount(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && value > 0;
}

std::vector<const UploadedFile*> photosOf(const HandlerRequest& request)
{
    std::vector<const UploadedFile*> photos;
    for (const auto& file : request.files) {
        if (file.name == "img" && !file.bytes.empty())
            photos.push_back(&file);
    }
    return photos;
}

Reply addTempLicense(Orders& orders, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    auto category = request.text("CategoryID");
    auto speed = request.text("Speed");
    // Category and speed must each be "1" or "2".
    if ((category != "1" && category != "2") || (speed != "1" && speed != "2"))
        return Reply::refusal("参数错误");
    if (!isPositiveAmount(request.text("Fee")))
        return Reply::refusal("费用有误");
    auto card = request.text("IDCardNo");
    // The refusal text itself, sent back as the card number, counts as no card.
    if (card.empty() || card == "请上传身份证信息")
        return Reply::refusal("请上传身份证信息");
    if (request.text("ImageCode2").empty() || request.text("Invoice").empty() || request.text("LFactory").empty())
        return Reply::refusal("请上传证件照片");
    // A placeholder address counts as none, as an empty one does.
    if (request.text("UserName").empty() || request.text("Tel").empty() || request.text("Address").empty()
        || request.text("Address") == "请选择地址")
        return Reply::refusal("请选择收件地址");
    auto photos = photosOf(request);
    // Exactly three photos, no more and no fewer.
    if (photos.size() != 3)
        return Reply::refusal("照片数量有误");

    // The first order is "LP100001", the next "LP100002".
    auto orderNo = "LP" + std::to_string(100000 + orders.nextNumber++);
    Json order = { { "OrderNo", orderNo }, { "UserID", userID }, { "CategoryID", category }, { "Speed", speed },
        { "Fee", request.text("Fee") }, { "IDCardNo", card }, { "ImageCode2", request.text("ImageCode2") },
        { "Invoice", request.text("Invoice") }, { "LFactory", request.text("LFactory") },
        { "UserName", request.text("UserName") }, { "Address", request.text("Address") }, { "Tel", request.text("Tel") } };
    for (std::size_t i = 0; i < photos.size(); ++i) {
        // Photos are numbered from 1 in the order sent: "pictures/templicense-LP100001-1.jpg" and
        // so on, with `uploaded` left false.
        auto path = "pictures/templicense-" + orderNo + "-" + std::to_string(i + 1) + ".jpg";
        state.files[path] = StoredFile { photos[i]->bytes, photos[i]->contentType.empty() ? "image/jpeg" : photos[i]->contentType, {} };
    }
    orders.orders.push_back(std::move(order));
    return Reply::success(orderNo);
}

}

void registerHandlers(HandlerRegistry& registry)
{
    auto orders = std::make_shared<Orders>();
    registry.add("AddTempLicense.ashx",
        [orders](ScenarioState& state, const HandlerRequest& request) { return addTempLicense(*orders, state, request); });
}

}
