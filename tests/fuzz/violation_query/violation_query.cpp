// A violation-query reply ({"status", "msg", "result": {"list": [...]}}),
// read with the depth bound of every reply, and its rows mapped as the
// violations list maps them; a row archives and reads back the same.

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Record.h"
#include "services/JTEndorsementsListModel.h"
#include "base/JTTrafficTicketModel.h"

#include <cstdint>
#include <string>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto reply = parseJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!reply.is_object())
        return 0;
    (void)textFromJson(reply.value("status", Json()));
    (void)textFromJson(reply.value("msg", Json()));
    auto result = reply.find("result");
    if (result == reply.end() || !result->is_object())
        return 0;
    auto list = result->find("list");
    if (list == result->end())
        return 0;
    for (auto& row : recordsFromJson<JTEndorsementsListModel>(*list)) {
        auto again = KeyedArchive::unarchive<JTEndorsementsListModel>(KeyedArchive::archivedData(row));
        if (!again || recordToJson(*again) != recordToJson(*row))
            __builtin_trap();
    }
    (void)recordsFromJson<JTTrafficTicketModel>(*list);
    return 0;
}
