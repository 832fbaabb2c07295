/*
 * Serves the ID-card lookup and upload and the profile update. ID cards live in a Cards object
 * made at registration and shared by the two card handlers, one card per user, not in
 * ScenarioState. Uploaded photos go into state.files under a path built from a kind, the user ID
 * and the client's image code, each reduced to digits. The records keep the address that
 * request.addressOf gives for that path. updateUserInfo changes the user record itself and answers
 * with AccountHandlers::userReply.
 */
#include "sandbox/ProfileHandlers.h"

#include "sandbox/AccountHandlers.h"

#include <map>
#include <memory>
#include <vector>

namespace sandbox::ProfileHandlers {

namespace {

// One card per UserID; nextID numbers new cards from 1, and a replaced card keeps its number.
struct Cards {
    std::map<std::string, Json> byUser;
    int nextID = 1;
};

// Only non-empty parts named "img" count, in the order sent; the pointers are valid only while the
// request lives.
std::vector<const UploadedFile*> photosOf(const HandlerRequest& request)
{
    std::vector<const UploadedFile*> photos;
    for (const auto& file : request.files) {
        if (file.name == "img" && !file.bytes.empty())
            photos.push_back(&file);
    }
    return photos;
}

// The code is the client's; only digits go into a path.
std::string digitsOf(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

// UserID "7", kind "idcard" and code "12a3" give "pictures/idcard-7-123.jpg". The same digits
// again overwrite that file, the type defaults to image/jpeg, and `uploaded` is left false.
std::string storePhoto(ScenarioState& state, const HandlerRequest& request, const UploadedFile& photo, const std::string& kind,
    const std::string& userID, const std::string& code)
{
    auto path = "pictures/" + kind + "-" + digitsOf(userID) + "-" + digitsOf(code) + ".jpg";
    state.files[path] = StoredFile { photo.bytes, photo.contentType.empty() ? "image/jpeg" : photo.contentType, {} };
    return request.addressOf(path);
}

Reply getIDCard(Cards& cards, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    auto found = cards.byUser.find(userID);
    // A known user without a card gets an empty list, not a refusal.
    if (found == cards.byUser.end())
        return Reply::success(Json::array());
    return Reply::success(Json::array({ found->second }));
}

Reply addIDCard(Cards& cards, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    Json* user = state.userWithID(userID);
    if (!user)
        return Reply::refusal("用户不存在");
    auto number = request.text("CardNo");
    if (number.empty())
        return Reply::refusal("请填写身份证号");
    auto front = digitsOf(request.text("Front"));
    auto back = digitsOf(request.text("Back"));
    auto photos = photosOf(request);
    // Exactly two photos: the first sent is the front, the second the back.
    if (photos.size() != 2 || front.empty() || back.empty())
        return Reply::refusal("请上传身份证正反面照片");
    // Equal codes would put both photos at one path, the back overwriting the front.
    if (front == back)
        return Reply::refusal("图片编号重复");

    auto existing = cards.byUser.find(userID);
    // Uploading again keeps the card's ID and other fields; only the number and both photos are
    // replaced.
    Json card = existing != cards.byUser.end()
        ? existing->second
        : Json { { "IDCardID", std::to_string(cards.nextID++) }, { "IDCardUserID", userID }, { "ProductCategoryNo", "" }, { "ProductName", "" } };
    card["IDCardNo"] = number;
    card["IDCardFront"] = storePhoto(state, request, *photos[0], "idcard", userID, front);
    card["IDCardBack"] = storePhoto(state, request, *photos[1], "idcard", userID, back);
    cards.byUser[userID] = card;
    (*user)["HaveIDCard"] = "1";
    return Reply::success("保存成功");
}

Reply updateUserInfo(ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    Json* user = state.userWithID(userID);
    if (!user)
        return Reply::refusal("用户不存在");
    auto photos = photosOf(request);
    if (!photos.empty()) {
        auto code = request.text("ImageCode");
        // The path is built from the code's digits, so a code without any would name no picture;
        // only the first photo is stored.
        if (digitsOf(code).empty())
            return Reply::refusal("缺少图片编号");
        (*user)["UserIcon"] = storePhoto(state, request, *photos.front(), "avatar", userID, code);
    }
    // The nickname changes whenever the request carries the field, even empty; without it the old
    // one stays.
    if (auto nickName = request.field("NickName"))
        (*user)["UserNickName"] = *nickName;
    return Reply::success(AccountHandlers::userReply(*user));
}

}

void registerHandlers(HandlerRegistry& registry)
{
    // Both card handlers capture the same Cards, which lives as long as the registry keeps either
    // handler.
    auto cards = std::make_shared<Cards>();
    registry.add("GetIDCard.ashx", [cards](ScenarioState& state, const HandlerRequest& request) { return getIDCard(*cards, state, request); });
    registry.add("AddIDCard.ashx", [cards](ScenarioState& state, const HandlerRequest& request) { return addIDCard(*cards, state, request); });
    registry.add("UpdateUserInfo.ashx", updateUserInfo);
}

}
