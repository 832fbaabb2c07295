#pragma once
// Records: plain structs whose fields are Text (and, for a few, lists of
// nested records). Each record type lists its fields once, in a FieldTable,
// and that one table drives every conversion:
//   - JSON reply object -> record (recordFromJson), field by field by exact
//     name; a JSON number or boolean becomes its text, null leaves the field
//     without a value, members without a field are ignored, and nothing a
//     server sends can make the mapping fail;
//   - record -> form fields (recordToParams): only fields that hold a value;
//   - record <-> JSON object (recordToJson), the ground of keyed archiving and
//     of the description written to the log.
//
// A record type declares:
//     struct JTLevelInfoModel {
//         Text LevelID, LevelName;
//         static const FieldTable<JTLevelInfoModel>& fieldTable();
//         bool operator==(const JTLevelInfoModel&) const = default;
//     };
// and defines fieldTable() with field() and listField() entries.

#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;

// Form fields of a request: key -> value.
using Params = std::map<std::string, std::string>;

// The text a JSON value maps to in a Text field.
Text textFromJson(const Json& value);
// The same, taking a string out of a value the caller gives up.
Text textFromJson(Json&& value);

// Nesting deeper than this makes outside JSON unreadable: every reply and
// stored file the app reads fits in a handful of levels, and anything that
// walks a value recursively (copying, printing) stays far from the stack's end.
constexpr std::size_t kMaxJsonDepth = 64;

// Parses outside JSON text without throwing. Text that is not JSON, or whose
// arrays and objects nest deeper than `maxDepth`, gives a discarded value
// (is_discarded()); a too deep text is refused as soon as the parser reaches
// the level past the bound, before any of it is built.
Json parseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// Runs a strict parse of outside text through a SAX handler of nlohmann-json:
// false when the text is not JSON or the handler stopped it. Never throws.
template <class Handler>
bool parseJsonWith(std::string_view text, Handler& handler)
{
    try {
        return Json::sax_parse(text, &handler, Json::input_format_t::json, /*strict=*/true);
    } catch (const Json::exception&) {
        // Handlers report errors by their result; this only guards against
        // an input the parser still throws for.
        return false;
    }
}

template <class R>
struct Field {
    std::string name;
    Text R::*text = nullptr;
    // List fields only.
    std::function<void(R&, const Json&)> readList;
    std::function<Json(const R&)> writeList;
};

template <class R>
class FieldTable {
public:
    FieldTable(std::string className, std::vector<Field<R>> fields)
        : className_(std::move(className))
        , fields_(std::move(fields))
    {
        for (auto& f : fields_)
            byName_.push_back(&f);
        std::stable_sort(byName_.begin(), byName_.end(), [](const Field<R>* a, const Field<R>* b) { return a->name < b->name; });
    }
    FieldTable(const FieldTable&) = delete;
    FieldTable& operator=(const FieldTable&) = delete;

    const std::string& className() const { return className_; }
    // In the order the record declares them.
    const std::vector<Field<R>>& fields() const { return fields_; }
    // The same fields in the order of their names, as a JSON object keeps
    // its members: reading a record walks both side by side.
    const std::vector<const Field<R>*>& fieldsByName() const { return byName_; }

private:
    std::string className_;
    std::vector<Field<R>> fields_;
    std::vector<const Field<R>*> byName_;
};

template <class R>
concept RecordType = requires {
    { R::fieldTable() } -> std::convertible_to<const FieldTable<R>&>;
};

template <class R>
Field<R> field(std::string name, Text R::*member)
{
    return Field<R> { std::move(name), member, {}, {} };
}

template <class R>
using RecordList = std::vector<std::shared_ptr<R>>;

template <RecordType R>
std::shared_ptr<R> recordFromJson(const Json& object);
template <RecordType R>
RecordList<R> recordsFromJson(const Json& array);
template <RecordType R>
Json recordToJson(const R& record);

// A field holding a list of records of another type.
template <class R, class E>
Field<R> listField(std::string name, RecordList<E> R::*member)
{
    Field<R> f;
    f.name = std::move(name);
    f.readList = [member](R& record, const Json& value) { record.*member = recordsFromJson<E>(value); };
    f.writeList = [member](const R& record) {
        Json array = Json::array();
        for (auto& element : record.*member) {
            if (element)
                array.push_back(recordToJson(*element));
        }
        return array;
    };
    return f;
}

template <RecordType R>
void fillRecordFromJson(R& record, const Json& object)
{
    if (!object.is_object())
        return;
    // Members and fields are both in name order: one walk pairs them up
    // instead of a search per field.
    const auto& members = object.get_ref<const Json::object_t&>();
    auto member = members.begin();
    for (const auto* f : R::fieldTable().fieldsByName()) {
        int order = -1;
        while (member != members.end() && (order = member->first.compare(f->name)) < 0)
            ++member;
        if (member == members.end())
            break;
        if (order != 0)
            continue;
        if (f->text)
            record.*(f->text) = textFromJson(member->second);
        else if (f->readList)
            f->readList(record, member->second);
    }
}

template <RecordType R>
std::shared_ptr<R> recordFromJson(const Json& object)
{
    auto record = std::make_shared<R>();
    fillRecordFromJson(*record, object);
    return record;
}

// Maps every JSON object of a list onto a new record, in order; anything that
// is not an object is skipped, and a value that is not a list gives none.
template <RecordType R>
RecordList<R> recordsFromJson(const Json& array)
{
    RecordList<R> records;
    if (!array.is_array())
        return records;
    records.reserve(array.size());
    for (auto& element : array) {
        if (element.is_object())
            records.push_back(recordFromJson<R>(element));
    }
    return records;
}

template <RecordType R>
Json recordToJson(const R& record)
{
    Json object = Json::object();
    for (auto& f : R::fieldTable().fields()) {
        if (f.text) {
            auto& value = record.*(f.text);
            if (value.hasValue())
                object[f.name] = value.str();
        } else if (f.writeList) {
            object[f.name] = f.writeList(record);
        }
    }
    return object;
}

// The form fields of a request record: each text field that holds a value,
// under its own name; fields without a value are left out, empty ones sent.
template <RecordType R>
Params recordToParams(const R& record)
{
    Params params;
    for (auto& f : R::fieldTable().fields()) {
        if (f.text && (record.*(f.text)).hasValue())
            params[f.name] = (record.*(f.text)).str();
    }
    return params;
}

// Replaces the values of members whose names name a password (also inside
// nested records) with "***", so a logged record never shows one in clear.
void maskPasswords(Json& value);

// "<JTUserModel: {...}>", the record as the log shows it; passwords masked.
template <RecordType R>
std::string describe(const R& record)
{
    auto object = recordToJson(record);
    maskPasswords(object);
    return "<" + R::fieldTable().className() + ": " + object.dump() + ">";
}

// Params as the log shows them ("{Key = value; ...}"); values of keys that
// name a password are masked.
std::string describe(const Params& params);

}
