/*
 * Serves vehicle licences and compulsory insurance through one set of list, delete, update and add
 * handlers, driven by a Kind table of field names. registerKind wraps each operation so that every
 * request builds a Records view of its kind's collection before the operation runs. Saving stores
 * an uploaded photo under a name built from the kind's prefix, the user's digits and the image
 * code. addDLicense sends a request that names CarNo but no LicenseNo to ViolationOrderHandlers
 * and every other request to the ordinary add.
 */
#include "server/PaperHandlers.h"

#include "server/HandlerChecks.h"
#include "server/ViolationOrderHandlers.h"

namespace server::PaperHandlers {

namespace {

// The field names of one kind of record.
struct Kind {
    Collection collection;
    // Starts the stored photo's name: user 12 with image code 345 gets
    // "vehicle-licence-12-345.jpg".
    const char* filePrefix;
    const char* idKey;
    const char* userKey;
    const char* picKey;
    // The request field and the record field of the one text.
    const char* textParam;
    const char* textKey;
    // missingText and notFound are the refusals for an empty text field and for an id the user
    // does not own.
    const char* missingText;
    const char* notFound;
};

constexpr Kind kLicence { Collection::VehicleLicences, "vehicle-licence", "DLicenseID", "DLicenseUserID", "DLicensePic", "LicenseNo", "DLicenseNo", "请输入证号", "行驶证不存在" };
// For an insurance, the request's CarNo is stored as InsuranceCarNo; for a licence, LicenseNo is
// stored as DLicenseNo.
constexpr Kind kInsurance { Collection::Insurances, "insurance", "InsuranceID", "InsuranceUserID", "InsurancePic", "CarNo", "InsuranceCarNo", "车牌号", "交强险不存在" };

// One kind's records in the server's state.
struct Records {
    const Kind& kind;
    ScenarioState& state;
    // Taken once per request; list, find, remove and save all go through it.
    Table all;

    Records(const Kind& kind, ScenarioState& state)
        : kind(kind)
        , state(state)
        , all(state.records(kind.collection))
    {
    }

    // findOwned limits the lookup to the user, so another user's id reads as not found.
    Record find(const std::string& userID, const std::string& id) { return all.findOwned(userID, kind.idKey, id); }
};

// Stores the photo and returns its address; "" when the request's image
// code is unusable.
std::string storePhoto(const Kind& kind, ScenarioState& state, const HandlerRequest& request, const UploadedFile& photo)
{
    // An image code that digitsOf leaves empty gives no name, and the caller refuses the request.
    auto code = HandlerChecks::digitsOf(request.text("ImageCode"));
    if (code.empty())
        return {};
    return HandlerChecks::storePhoto(state, std::string(kind.filePrefix) + "-" + HandlerChecks::digitsOf(request.text("UserID")) + "-" + code + ".jpg", photo);
}

Reply list(Records& records, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    auto pageNum = HandlerChecks::pageNumber(request);
    // An unusable PageNum is refused rather than answered with a first page.
    if (!pageNum)
        return Reply::refusal("页码错误");
    // These lists come oldest first, unlike the order lists, kPageSize to a page.
    return Reply::success(records.all.page(userID, *pageNum, kPageSize, Table::Order::OldestFirst));
}

Reply remove(Records& records, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    // The id is read under the kind's own key, DLicenseID or InsuranceID.
    auto record = records.find(userID, request.text(records.kind.idKey));
    if (!record)
        return Reply::refusal(records.kind.notFound);
    records.all.remove(record);
    return Reply::success("删除成功");
}

// Adds a record (no id in the request) or changes one; a change without a
// photo keeps the stored one, an addition needs one.
Reply save(Records& records, ScenarioState& state, const HandlerRequest& request, bool adding)
{
    const Kind& kind = records.kind;
    auto userID = request.text("UserID");
    auto user = state.userWithID(userID);
    if (!user)
        return HandlerChecks::unknownUser();
    auto text = request.text(kind.textParam);
    if (text.empty())
        return Reply::refusal(kind.missingText);
    // An addition has nothing to look up; a change must find the user's own record.
    auto existing = adding ? Record {} : records.find(userID, request.text(kind.idKey));
    if (!adding && !existing)
        return Reply::refusal(kind.notFound);
    auto photos = HandlerChecks::photosOf(request);
    // Only the first uploaded photo is used; any others are ignored.
    const UploadedFile* photo = photos.empty() ? nullptr : photos.front();
    if (adding && !photo)
        return Reply::refusal("请上传图片");
    std::string address;
    // The photo is stored before any record changes, so a refusal for a missing image code leaves
    // the records untouched.
    if (photo) {
        address = storePhoto(kind, state, request, *photo);
        if (address.empty())
            return Reply::refusal("缺少图片编号");
    }
    if (adding) {
        // The new id comes from the state's counter named by the kind's id key.
        records.all.append(Json { { kind.idKey, records.state.nextNumber(kind.idKey) }, { kind.userKey, userID }, { kind.textKey, text }, { kind.picKey, address } });
        // Adding a licence also marks the user as having one; adding an insurance changes only its
        // own records.
        if (&kind == &kLicence) {
            (*user)["HaveDLicense"] = "1";
            state.users().save(user);
        }
        return Reply::success("保存成功");
    }
    (*existing)[kind.textKey] = text;
    // Without a new photo, the stored address stays.
    if (!address.empty())
        (*existing)[kind.picKey] = address;
    records.all.save(existing);
    return Reply::success("保存成功");
}

void registerKind(HandlerRegistry& registry, const Kind& kind, const std::string& suffix)
{
    using Operation = Reply (*)(Records&, ScenarioState&, const HandlerRequest&);
    // kind is captured by reference; kLicence and kInsurance are namespace constants, so they
    // outlive the handlers.
    auto bind = [&kind](Operation operation) {
        return [&kind, operation](ScenarioState& state, const HandlerRequest& request) {
            Records records(kind, state);
            return operation(records, state, request);
        };
    };
    registry.add("Get" + suffix + ".ashx", bind(list));
    registry.add("Delete" + suffix + ".ashx", bind(remove));
    registry.add("Update" + suffix + ".ashx", bind([](Records& records, ScenarioState& state, const HandlerRequest& request) { return save(records, state, request, false); }));
    registry.add("Add" + suffix + ".ashx", bind([](Records& records, ScenarioState& state, const HandlerRequest& request) { return save(records, state, request, true); }));
}

// The violation road's photo step names a car and no licence number; the
// vehicle-licence list names a number. Both send AddDLicense.ashx.
Reply addDLicense(ScenarioState& state, const HandlerRequest& request)
{
    // A request with LicenseNo takes the ordinary add, even when it also names CarNo.
    if (request.field("CarNo") && !request.field("LicenseNo"))
        return ViolationOrderHandlers::addCarLicencePhoto(state, request);
    Records records(kLicence, state);
    return save(records, state, request, true);
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registerKind(registry, kLicence, "DLicense");
    registerKind(registry, kInsurance, "Insurance");
    registry.add("AddDLicense.ashx", addDLicense);
}

}
