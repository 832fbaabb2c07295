/*
 * Keeps each user's one ID card and their profile changes; every handler first looks the caller up
 * through userOf and refuses unknown users. storeUserPhoto writes each uploaded photo under a name
 * built from its kind, the user and the image code. The returned address goes into the card or
 * user record, which is then saved.
 */
#include "server/ProfileHandlers.h"

#include "server/AccountHandlers.h"
#include "server/HandlerChecks.h"

namespace server::ProfileHandlers {

namespace {

using namespace HandlerChecks;

// Finds the user's card, if any. addIDCard appends a record only when this finds none, so these
// handlers never give a user a second card.
Record cardOf(ScenarioState& state, const std::string& userID)
{
    return state.records(Collection::IdCards).firstOwnedBy(userID);
}

std::string storeUserPhoto(ScenarioState& state, const UploadedFile& photo, const std::string& kind, const std::string& userID,
    const std::string& code)
{
    // The same kind, user and code always build the same file name.
    return storePhoto(state, kind + "-" + digitsOf(userID) + "-" + digitsOf(code) + ".jpg", photo);
}

Reply getIDCard(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto card = cardOf(state, request.text("UserID"));
    return Reply::success(card ? Json::array({ *card }) : Json::array());
}

Reply addIDCard(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto userID = request.text("UserID");
    auto number = request.text("CardNo");
    if (number.empty())
        return Reply::refusal("请填写身份证号");
    auto front = digitsOf(request.text("Front"));
    auto back = digitsOf(request.text("Back"));
    auto photos = photosOf(request);
    if (photos.size() != 2 || front.empty() || back.empty())
        return Reply::refusal("请上传身份证正反面照片");
    // Equal codes would give both photos the same name from storeUserPhoto, so they would share
    // one stored file.
    if (front == back)
        return Reply::refusal("图片编号重复");

    auto cards = state.records(Collection::IdCards);
    auto card = cardOf(state, userID);
    // Only a user without a card gets a new record and IDCardID; an existing card is overwritten
    // in place.
    if (!card) {
        card = cards.append(
            { { "IDCardID", state.nextNumber("IDCardID") }, { "IDCardUserID", userID }, { "ProductCategoryNo", "" }, { "ProductName", "" } });
    }
    (*card)["IDCardNo"] = number;
    (*card)["IDCardFront"] = storeUserPhoto(state, *photos[0], "idcard", userID, front);
    (*card)["IDCardBack"] = storeUserPhoto(state, *photos[1], "idcard", userID, back);
    // The card is saved before the user. HaveIDCard becomes "1" whether the card was new or
    // replaced.
    cards.save(card);
    (*user)["HaveIDCard"] = "1";
    state.users().save(user);
    return Reply::success("保存成功");
}

Reply updateUserInfo(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto photos = photosOf(request);
    // The avatar changes only when a photo came with the request, and then the ImageCode must hold
    // digits.
    if (!photos.empty()) {
        auto code = request.text("ImageCode");
        if (digitsOf(code).empty())
            return Reply::refusal("缺少图片编号");
        (*user)["UserIcon"] = storeUserPhoto(state, *photos.front(), "avatar", request.text("UserID"), code);
    }
    // NickName changes only when the request carries the field, so an avatar-only update leaves it
    // as it was.
    if (auto nickName = request.field("NickName"))
        (*user)["UserNickName"] = *nickName;
    state.users().save(user);
    return Reply::success(AccountHandlers::userReply(*user));
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("GetIDCard.ashx", getIDCard);
    registry.add("AddIDCard.ashx", addIDCard);
    registry.add("UpdateUserInfo.ashx", updateUserInfo);
}

}
