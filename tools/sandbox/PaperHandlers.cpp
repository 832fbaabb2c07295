/*
 * Serves two kinds of paper records, vehicle licences and insurance, through one generic set of
 * list, delete, add and update handlers. Kind supplies each kind's field names and messages.
 * registerKind gives each kind its own in-memory Records, which all four of its handlers share;
 * those records sit outside the scenario state and start empty. Uploaded photos go into the
 * state's files under a path built from the kind, the user and the digits of the image code.
 */
#include "sandbox/PaperHandlers.h"

#include <memory>
#include <vector>

namespace sandbox::PaperHandlers {

namespace {

// The field names of one kind of record.
struct Kind {
    const char* filePrefix;
    // Used both as the record key and as the name of the request field that carries the id.
    const char* idKey;
    const char* userKey;
    const char* picKey;
    // The request field and the record field of the one text.
    const char* textParam;
    const char* textKey;
    // Refusal sent when the request's text field is empty.
    const char* missingText;
    // Refusal sent when no record of the user has the requested id.
    const char* notFound;
};

constexpr Kind kLicence { "vehicle-licence", "DLicenseID", "DLicenseUserID", "DLicensePic", "LicenseNo", "DLicenseNo", "请输入证号", "行驶证不存在" };
// For insurance the one text is the car number, sent as CarNo.
constexpr Kind kInsurance { "insurance", "InsuranceID", "InsuranceUserID", "InsurancePic", "CarNo", "InsuranceCarNo", "车牌号", "交强险不存在" };

struct Records {
    const Kind& kind;
    std::vector<Json> all;
    int nextID = 1;

    // Matches on both id and owner, so another user's record is not found.
    Json* find(const std::string& userID, const std::string& id)
    {
        for (auto& record : all) {
            if (record[kind.idKey] == id && record[kind.userKey] == userID)
                return &record;
        }
        return nullptr;
    }
};

const UploadedFile* photoOf(const HandlerRequest& request)
{
    for (const auto& file : request.files) {
        if (file.name == "img" && !file.bytes.empty())
            return &file;
    }
    return nullptr;
}

// Stores the photo and returns its address; "" when the request's image
// code is unusable.
std::string storePhoto(const Kind& kind, ScenarioState& state, const HandlerRequest& request, const UploadedFile& photo)
{
    // The code is the client's; only digits go into the path.
    std::string code;
    for (char c : request.text("ImageCode"))
        if (c >= '0' && c <= '9')
            code += c;
    // An image code with no digits stores nothing and yields "", which save turns into a refusal.
    // For example, "a1b2" from user 5 for insurance gives "pictures/insurance-5-12.jpg".
    if (code.empty())
        return {};
    auto path = std::string("pictures/") + kind.filePrefix + "-" + request.text("UserID") + "-" + code + ".jpg";
    state.files[path] = StoredFile { photo.bytes, photo.contentType.empty() ? "image/jpeg" : photo.contentType, {} };
    return request.addressOf(path);
}

Reply list(Records& records, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    int pageNum = 0;
    // stoi throws on empty or non-numeric text, and that becomes a refusal; leading digits such as
    // "2x" read as 2.
    try {
        pageNum = std::stoi(request.text("PageNum"));
    } catch (const std::exception&) {
        return Reply::refusal("页码错误");
    }
    if (pageNum < 1)
        return Reply::refusal("页码错误");
    Json page = Json::array();
    int index = 0;
    for (auto& record : records.all) {
        if (record[records.kind.userKey] != userID)
            continue;
        // index counts only this user's records, in insertion order, so page n holds the user's
        // records with index from (n-1)*kPageSize up to n*kPageSize-1; a page past the end is an
        // empty array.
        if (index / kPageSize == pageNum - 1)
            page.push_back(record);
        ++index;
    }
    return Reply::success(page);
}

Reply remove(Records& records, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    // The id comes from the request field named like the record key, for example "DLicenseID" or
    // "InsuranceID".
    auto id = request.text(records.kind.idKey);
    for (auto it = records.all.begin(); it != records.all.end(); ++it) {
        if ((*it)[records.kind.idKey] == id && (*it)[records.kind.userKey] == userID) {
            records.all.erase(it);
            return Reply::success("删除成功");
        }
    }
    return Reply::refusal(records.kind.notFound);
}

// Adds a record (no id in the request) or changes one; a change without a
// photo keeps the stored one, an addition needs one.
Reply save(Records& records, ScenarioState& state, const HandlerRequest& request, bool adding)
{
    const Kind& kind = records.kind;
    auto userID = request.text("UserID");
    Json* user = state.userWithID(userID);
    if (!user)
        return Reply::refusal("用户不存在");
    auto text = request.text(kind.textParam);
    if (text.empty())
        return Reply::refusal(kind.missingText);
    // An addition ignores any id in the request and always gets a new one.
    Json* existing = adding ? nullptr : records.find(userID, request.text(kind.idKey));
    if (!adding && !existing)
        return Reply::refusal(kind.notFound);
    const UploadedFile* photo = photoOf(request);
    if (adding && !photo)
        return Reply::refusal("请上传图片");
    std::string address;
    // The photo is stored before the record is built, and every refusal after this point happens
    // before the photo is stored.
    if (photo) {
        address = storePhoto(kind, state, request, *photo);
        if (address.empty())
            return Reply::refusal("缺少图片编号");
    }
    if (adding) {
        // Ids come from a counter per kind that starts at 1, so a licence and an insurance record
        // can share an id.
        records.all.push_back(Json { { kind.idKey, std::to_string(records.nextID++) }, { kind.userKey, userID }, { kind.textKey, text }, { kind.picKey, address } });
        // Compares addresses, not contents: only the licence kind marks the user.
        if (&kind == &kLicence)
            (*user)["HaveDLicense"] = "1";
        return Reply::success("保存成功");
    }
    (*existing)[kind.textKey] = text;
    // An update without a photo keeps the stored picture address.
    if (!address.empty())
        (*existing)[kind.picKey] = address;
    return Reply::success("保存成功");
}

void registerKind(HandlerRegistry& registry, const Kind& kind, const std::string& suffix)
{
    // Each kind gets its own Records, with nextID at its default of 1, shared by its four
    // handlers.
    auto records = std::make_shared<Records>(Records { kind, {} });
    registry.add("Get" + suffix + ".ashx", [records](ScenarioState& state, const HandlerRequest& request) { return list(*records, state, request); });
    registry.add("Delete" + suffix + ".ashx", [records](ScenarioState& state, const HandlerRequest& request) { return remove(*records, state, request); });
    registry.add("Add" + suffix + ".ashx", [records](ScenarioState& state, const HandlerRequest& request) { return save(*records, state, request, true); });
    registry.add("Update" + suffix + ".ashx", [records](ScenarioState& state, const HandlerRequest& request) { return save(*records, state, request, false); });
}

}

void registerHandlers(HandlerRegistry& registry)
{
    // This registers, for example, "GetDLicense.ashx" and "UpdateInsurance.ashx".
    registerKind(registry, kLicence, "DLicense");
    registerKind(registry, kInsurance, "Insurance");
}

}
