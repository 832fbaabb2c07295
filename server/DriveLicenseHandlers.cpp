/*
 * Answers the app's two driving-licence requests against the state's licence records. The read
 * returns the user's single licence. The write creates or updates that licence, stores any
 * uploaded photo under a name built from the user and image code, and then flags the user record
 * as having a licence.
 */
#include "server/DriveLicenseHandlers.h"

#include "server/HandlerChecks.h"

namespace server::DriveLicenseHandlers {

namespace {

using namespace HandlerChecks;

// The user's one driving licence in the state's "driveLicenses"; a false
// record when none.
Record licenceOf(ScenarioState& state, const std::string& userID)
{
    return state.records(Collection::DriveLicenses).firstOwnedBy(userID);
}

Reply getDriveLicense(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto licence = licenceOf(state, request.text("UserID"));
    // A user without a licence gets an empty list as a success, not a refusal.
    return Reply::success(licence ? Json::array({ *licence }) : Json::array());
}

Reply addDriveLicense(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto userID = request.text("UserID");
    auto number = request.text("LicenseNo");
    auto name = request.text("LicenseName");
    if (number.empty() || name.empty())
        return Reply::refusal("请填写完整的驾驶证信息");
    auto existing = licenceOf(state, userID);
    auto photos = photosOf(request);
    auto code = digitsOf(request.text("ImageCode"));
    // The code becomes part of the photo's file name, so a photo cannot be stored without one.
    if (!photos.empty() && code.empty())
        return Reply::refusal("缺少图片编号");
    // Only a first licence needs a photo; an existing one keeps the picture it already has.
    if (photos.empty() && !existing)
        return Reply::refusal("请上传图片");

    auto licences = state.records(Collection::DriveLicenses);
    if (!existing) {
        existing = licences.append(
            { { "DriveLicenseID", state.nextNumber("DriveLicenseID") }, { "DriveLicenseUserID", userID }, { "DriveLicensePic", "" } });
    }
    (*existing)["DriveLicenseNo"] = number;
    (*existing)["DriveLicenseName"] = name;
    if (!photos.empty())
        (*existing)["DriveLicensePic"] = storePhoto(state, "licence-" + digitsOf(userID) + "-" + code + ".jpg", *photos.front());
    licences.save(existing);
    (*user)["HaveDriveLicense"] = "1";
    state.users().save(user);
    return Reply::success("保存成功");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("GetDriveLicense.ashx", getDriveLicense);
    registry.add("AddDriveLicense.ashx", addDriveLicense);
}

}
