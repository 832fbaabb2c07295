#pragma once
// Reads a list reply {"Code": ..., "Result": [{...}, ...]} in one pass over
// its text: each object of a Result list becomes a record as it is read,
// without a JSON tree of its own, and the rest of the envelope is kept as
// JSON. A list of thousands of records (the areas at every launch, a long
// violation list) then costs its lexing and its records, not a tree built,
// walked and freed on top. A reply that holds its list deeper (the violation
// query's {"result": {"list": [...]}}) names the path of keys down to it.
//
// What comes out is what mapping the whole parsed reply gives (the fuzz
// target reply_envelope checks it on every input): the same bound on
// nesting, the last of repeated keys, members matched by exact name, other
// values than objects in the list skipped, list fields read from their own
// small tree.

#include "platform/foundation/Record.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <platform::RecordType T>
class PKListReplyReader {
public:
    using Json = platform::Json;

    struct Outcome {
        // The envelope, with Result (or the list under the path) an empty
        // list when it was one; discarded when the text is not JSON or nests
        // deeper than the bound.
        Json envelope;
        // Whether Result (the value under the path) is a list.
        bool resultIsList = false;
        platform::RecordList<T> records;
    };

    static Outcome read(std::string_view text, std::size_t maxDepth = platform::kMaxJsonDepth)
    {
        static constexpr std::string_view kResult[] = { "Result" };
        return readAt(text, kResult, maxDepth);
    }

    // The list under `path`: the keys from the root object down, through
    // objects, to the list (the envelope keeps an empty list in its place).
    static Outcome readAt(std::string_view text, std::span<const std::string_view> path, std::size_t maxDepth = platform::kMaxJsonDepth)
    {
        Outcome outcome;
        if (path.empty())
            return outcome;
        PKListReplyReader reader(outcome, path, maxDepth);
        if (!platform::parseJsonWith(text, reader)) {
            outcome.envelope = Json(Json::value_t::discarded);
            outcome.resultIsList = false;
            outcome.records.clear();
        }
        return outcome;
    }

    // The parser's events.
    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v)
    {
        // A record's text member (most of what a list holds) goes straight to
        // its fields, as mapping its JSON string would give it.
        if (place_ == Place::Record && readsAsText()) {
            for (auto it = matching_.first; it != matching_.second; ++it)
                record_.get()->*((*it)->text) = it + 1 == matching_.second ? platform::Text(std::move(v)) : platform::Text(v);
            matching_ = {};
            return true;
        }
        return value(Json(std::move(v)));
    }
    bool binary(Json::binary_t& v) { return value(Json::binary(std::move(v))); }

    bool key(Json::string_t& name)
    {
        switch (place_) {
        case Place::Envelope:
            // A key of the path, right in the object the path has led to.
            pathKeyNext_ = depth_ == pathDepth_ + 1 && name == path_[pathDepth_];
            return envelope_.key(name);
        case Place::Record:
            matching_ = memberFields(name);
            return true;
        case Place::Building:
            return member_->key(name);
        default:
            return true;
        }
    }

    bool start_object(std::size_t size) { return open(true, size); }
    bool start_array(std::size_t size) { return open(false, size); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return envelope_.parse_error(position, token, error);
    }

private:
    using Field = platform::Field<T>;
    // The fields reading one member: [first, second) of the table's fields
    // in name order; empty when none does.
    struct FieldRange {
        const Field* const* first = nullptr;
        const Field* const* second = nullptr;
    };

    // Where the reader stands: in the envelope (handed to a tree builder);
    // right in the list (Result's, or the path's); in one of its records; in a member's value
    // that some field reads (built as a small tree); or in a value nothing
    // reads, skipped to its end.
    enum class Place {
        Envelope,
        List,
        Record,
        Building,
        Skipping,
    };

    PKListReplyReader(Outcome& outcome, std::span<const std::string_view> path, std::size_t maxDepth)
        : outcome_(outcome)
        , envelope_(outcome.envelope, /*allow_exceptions=*/false)
        , path_(path)
        , maxDepth_(maxDepth)
    {
    }

    // The records of a list name their members alike and in the same
    // order: the fields of a record's n-th member are looked up once, and
    // again only where a record names it differently.
    FieldRange memberFields(const std::string& name)
    {
        auto n = memberCount_++;
        if (n < memberMemo_.size() && memberMemo_[n].first == name)
            return memberMemo_[n].second;
        auto fields = fieldsNamed(name);
        if (n < memberMemo_.size())
            memberMemo_[n] = { name, fields };
        else if (n == memberMemo_.size())
            memberMemo_.emplace_back(name, fields);
        return fields;
    }

    bool readsAsText() const
    {
        for (auto it = matching_.first; it != matching_.second; ++it)
            if (!(*it)->text)
                return false;
        return true;
    }

    static FieldRange fieldsNamed(const std::string& name)
    {
        const auto& fields = T::fieldTable().fieldsByName();
        auto [lo, hi] = std::equal_range(fields.begin(), fields.end(), name, NameOrder {});
        return { fields.data() + (lo - fields.begin()), fields.data() + (hi - fields.begin()) };
    }

    struct NameOrder {
        bool operator()(const Field* f, const std::string& name) const { return f->name < name; }
        bool operator()(const std::string& name, const Field* f) const { return name < f->name; }
    };

    // A member's whole value, read by every field of its name (a value read
    // by several fields is copied to all but the last).
    void apply(Json& v)
    {
        for (auto it = matching_.first; it != matching_.second; ++it) {
            const Field* f = *it;
            bool last = it + 1 == matching_.second;
            if (f->text)
                record_.get()->*(f->text) = last ? platform::textFromJson(std::move(v)) : platform::textFromJson(std::as_const(v));
            else if (f->readList)
                f->readList(*record_, v);
        }
        matching_ = {};
    }

    bool value(Json v)
    {
        switch (place_) {
        case Place::Envelope:
            // A value of a key on the path that is not the list (nor an
            // object on the way to it) replaces any list read before it.
            if (pathKeyNext_)
                leaveList();
            pathKeyNext_ = false;
            return feed(envelope_, std::move(v));
        case Place::Record:
            apply(v);
            return true;
        case Place::Building:
            return feed(*member_, std::move(v));
        default: // List (a value that is no record) and Skipping
            return true;
        }
    }

    bool open(bool object, std::size_t size)
    {
        if (++depth_ > maxDepth_)
            return false;
        switch (place_) {
        case Place::Envelope:
            if (pathKeyNext_ && !object && pathDepth_ + 1 == path_.size()) {
                // The list: its records are read here; the envelope keeps an
                // empty list in its place. A later one of the same keys
                // starts over.
                pathKeyNext_ = false;
                outcome_.resultIsList = true;
                outcome_.records.clear();
                place_ = Place::List;
                return envelope_.start_array(0);
            }
            if (pathKeyNext_) {
                // Whatever this value holds replaces what the same key held
                // before, the list read under it included.
                leaveList();
                if (object && pathDepth_ + 1 < path_.size())
                    ++pathDepth_;
            }
            pathKeyNext_ = false;
            return object ? envelope_.start_object(size) : envelope_.start_array(size);
        case Place::List:
            if (object) {
                record_ = std::make_shared<T>();
                memberCount_ = 0;
                place_ = Place::Record;
            } else {
                skipFrom_ = Place::List;
                skipped_ = 1;
                place_ = Place::Skipping;
            }
            return true;
        case Place::Record:
            if (matching_.first == matching_.second) {
                skipFrom_ = Place::Record;
                skipped_ = 1;
                place_ = Place::Skipping;
                return true;
            }
            memberValue_ = Json();
            member_.emplace(memberValue_, /*allow_exceptions=*/false);
            built_ = 1;
            place_ = Place::Building;
            return object ? member_->start_object(size) : member_->start_array(size);
        case Place::Building:
            ++built_;
            return object ? member_->start_object(size) : member_->start_array(size);
        case Place::Skipping:
            ++skipped_;
            return true;
        }
        return true;
    }

    bool close(bool object)
    {
        std::size_t closing = depth_--;
        switch (place_) {
        case Place::Envelope:
            // An object on the path ends.
            if (object && pathDepth_ > 0 && closing == pathDepth_ + 1)
                --pathDepth_;
            return object ? envelope_.end_object() : envelope_.end_array();
        case Place::List:
            // The list ends.
            place_ = Place::Envelope;
            return envelope_.end_array();
        case Place::Record:
            outcome_.records.push_back(std::move(record_));
            place_ = Place::List;
            return true;
        case Place::Building: {
            bool ok = object ? member_->end_object() : member_->end_array();
            if (--built_ == 0) {
                member_.reset();
                place_ = Place::Record;
                apply(memberValue_);
            }
            return ok;
        }
        case Place::Skipping:
            if (--skipped_ == 0)
                place_ = skipFrom_;
            return true;
        }
        return true;
    }

    void leaveList()
    {
        outcome_.resultIsList = false;
        outcome_.records.clear();
    }

    using TreeBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

    // Hands a scalar to a tree builder through its typed events.
    static bool feed(TreeBuilder& builder, Json v)
    {
        switch (v.type()) {
        case Json::value_t::null:
            return builder.null();
        case Json::value_t::boolean:
            return builder.boolean(v.template get<bool>());
        case Json::value_t::number_integer:
            return builder.number_integer(v.template get<Json::number_integer_t>());
        case Json::value_t::number_unsigned:
            return builder.number_unsigned(v.template get<Json::number_unsigned_t>());
        case Json::value_t::number_float:
            return builder.number_float(v.template get<Json::number_float_t>(), {});
        case Json::value_t::string:
            return builder.string(v.template get_ref<Json::string_t&>());
        case Json::value_t::binary:
            return builder.binary(v.get_binary());
        default:
            return false;
        }
    }

    Outcome& outcome_;
    TreeBuilder envelope_;
    std::span<const std::string_view> path_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    Place place_ = Place::Envelope;
    // How many keys of the path lead to the object being read (when it lies
    // at that depth); whether the value to come is that of the next key.
    std::size_t pathDepth_ = 0;
    bool pathKeyNext_ = false;

    std::shared_ptr<T> record_;
    FieldRange matching_ {};
    std::size_t memberCount_ = 0;
    std::vector<std::pair<std::string, FieldRange>> memberMemo_;

    // Made afresh for each member value some field reads: a builder points
    // at the value it fills.
    std::optional<TreeBuilder> member_;
    Json memberValue_;
    std::size_t built_ = 0;

    Place skipFrom_ = Place::Envelope;
    std::size_t skipped_ = 0;
};
