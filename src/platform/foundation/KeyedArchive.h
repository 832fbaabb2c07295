#pragma once
// Our keyed archive: a record's fields, each under its own key, nested record
// lists archived the same way, and a distinct archive of nothing. The bytes
// are a small JSON document of our own; only this app reads them back.
// A list of records can be the root object too.

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class KeyedArchive {
public:
    // The archive of `root`, or of nothing when `root` is null.
    template <RecordType R>
    static std::string archivedData(const std::shared_ptr<R>& root)
    {
        Json archive = header();
        archive["class"] = R::fieldTable().className();
        archive["root"] = root ? recordToJson(*root) : Json();
        return archive.dump();
    }

    // The record in `data`; null for the archive of nothing and for anything
    // that is not an archive of this record type (corrupt bytes included).
    template <RecordType R>
    static std::shared_ptr<R> unarchive(const std::string& data)
    {
        auto root = rootOf(data, R::fieldTable().className());
        if (!root.is_object())
            return nullptr;
        return recordFromJson<R>(root);
    }

    // The archive of a list of records (null entries are left out).
    template <RecordType R>
    static std::string archivedList(const RecordList<R>& list)
    {
        Json archive = header();
        archive["class"] = listClassName<R>();
        Json rows = Json::array();
        for (auto& record : list) {
            if (record)
                rows.push_back(recordToJson(*record));
        }
        archive["root"] = std::move(rows);
        return archive.dump();
    }

    // The list in `data`, or nothing when `data` is no archive of a list of
    // this record type (corrupt bytes included). Entries that are not records
    // are skipped.
    template <RecordType R>
    static std::optional<RecordList<R>> unarchiveList(const std::string& data)
    {
        auto root = rootOf(data, listClassName<R>());
        if (!root.is_array())
            return std::nullopt;
        return recordsFromJson<R>(root);
    }

private:
    template <RecordType R>
    static std::string listClassName() { return "list:" + R::fieldTable().className(); }

    static Json header();
    static Json rootOf(const std::string& data, const std::string& className);
};

}
