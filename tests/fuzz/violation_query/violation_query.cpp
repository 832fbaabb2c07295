// A violation-query reply ({"status", "msg", "result": {"list": [...]}}),
// read with the depth bound of every reply as the violations list reads it
// (its rows as the text is parsed), which must give what mapping the whole
// parsed reply gives; a row archives and reads back the same.

#include "base/JTTrafficTicketModel.h"
#include "base/PKListReply.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Record.h"
#include "services/JTEndorsementsListModel.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    static constexpr std::string_view path[] = { "result", "list" };
    auto read = PKListReplyReader<JTEndorsementsListModel>::readAt(text, path);
    auto reply = parseJson(text);
    if (read.envelope.is_discarded() != reply.is_discarded())
        __builtin_trap();
    if (!reply.is_object()) {
        if (read.resultIsList)
            __builtin_trap();
        return 0;
    }
    (void)textFromJson(reply.value("status", Json()));
    (void)textFromJson(reply.value("msg", Json()));
    auto result = reply.find("result");
    const Json* list = nullptr;
    if (result != reply.end() && result->is_object()) {
        auto found = result->find("list");
        if (found != result->end() && found->is_array())
            list = &*found;
    }
    if (read.resultIsList != (list != nullptr))
        __builtin_trap();
    if (!list)
        return 0;
    auto rows = recordsFromJson<JTEndorsementsListModel>(*list);
    if (rows.size() != read.records.size())
        __builtin_trap();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (recordToJson(*rows[i]) != recordToJson(*read.records[i]))
            __builtin_trap();
        auto again = KeyedArchive::unarchive<JTEndorsementsListModel>(KeyedArchive::archivedData(rows[i]));
        if (!again || recordToJson(*again) != recordToJson(*rows[i]))
            __builtin_trap();
    }
    (void)recordsFromJson<JTTrafficTicketModel>(*list);
    return 0;
}
