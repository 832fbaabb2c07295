/*
 * Keeps one driving-licence record per user in a map that the two handlers share through one
 * shared pointer. The map lives outside the scenario state, so it starts empty each run and is not
 * in what the server persists. GetDriveLicense answers with zero or one record. AddDriveLicense
 * creates or updates the user's record, stores an uploaded photo among the state's files and marks
 * the user as having a licence.
 */
#include "sandbox/DriveLicenseHandlers.h"

#include <map>
#include <memory>

namespace sandbox::DriveLicenseHandlers {

namespace {

struct Licences {
    std::map<std::string, Json> byUser;
    // Ids come from this counter only when a user saves for the first time; later saves keep the
    // id.
    int nextID = 1;
};

Reply getDriveLicense(Licences& licences, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    auto found = licences.byUser.find(userID);
    if (found == licences.byUser.end())
        return Reply::success(Json::array());
    return Reply::success(Json::array({ found->second }));
}

// Takes the first "img" part that has bytes; empty parts are skipped.
const UploadedFile* photoOf(const HandlerRequest& request)
{
    for (const auto& file : request.files) {
        if (file.name == "img" && !file.bytes.empty())
            return &file;
    }
    return nullptr;
}

Reply addDriveLicense(Licences& licences, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    Json* user = state.userWithID(userID);
    if (!user)
        return Reply::refusal("用户不存在");
    auto number = request.text("LicenseNo");
    auto name = request.text("LicenseName");
    if (number.empty() || name.empty())
        return Reply::refusal("请填写完整的驾驶证信息");
    auto existing = licences.byUser.find(userID);
    const UploadedFile* photo = photoOf(request);
    auto imageCode = request.text("ImageCode");
    // Every refusal comes before any change, so a refused request leaves both the map and the user
    // untouched.
    if (photo && imageCode.empty())
        return Reply::refusal("缺少图片编号");
    // A photo is needed only for the first save; a later save without one keeps the stored picture
    // address.
    if (!photo && existing == licences.byUser.end())
        return Reply::refusal("请上传图片");

    // Works on a copy and writes it back once complete.
    Json licence = existing != licences.byUser.end()
        ? existing->second
        : Json { { "DriveLicenseID", std::to_string(licences.nextID++) }, { "DriveLicenseUserID", userID }, { "DriveLicensePic", "" } };
    licence["DriveLicenseNo"] = number;
    licence["DriveLicenseName"] = name;
    if (photo) {
        // The code is the client's; only digits go into the path.
        std::string code;
        for (char c : imageCode)
            if (c >= '0' && c <= '9')
                code += c;
        // For example, user 7 with ImageCode "12a3" gives "pictures/licence-7-123.jpg"; a later
        // upload with the same code replaces that file.
        auto path = "pictures/licence-" + userID + "-" + code + ".jpg";
        state.files[path] = StoredFile { photo->bytes, photo->contentType.empty() ? "image/jpeg" : photo->contentType, {} };
        licence["DriveLicensePic"] = request.addressOf(path);
    }
    licences.byUser[userID] = licence;
    (*user)["HaveDriveLicense"] = "1";
    return Reply::success("保存成功");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    auto licences = std::make_shared<Licences>();
    registry.add("GetDriveLicense.ashx",
        [licences](ScenarioState& state, const HandlerRequest& request) { return getDriveLicense(*licences, state, request); });
    registry.add("AddDriveLicense.ashx",
        [licences](ScenarioState& state, const HandlerRequest& request) { return addDriveLicense(*licences, state, request); });
}

}
