// Bytes of a keyed archive (the stored account, stored records): read back
// as the account and as a car; what reads as a record archives to bytes
// that read back the same.

#include "base/JTUserModel.h"
#include "platform/foundation/KeyedArchive.h"
#include "base/JTMyCarListModel.h"

#include <cstdint>
#include <string>

using namespace platform;

namespace {
template <RecordType T>
void readAs(const std::string& bytes)
{
    auto record = KeyedArchive::unarchive<T>(bytes);
    if (!record)
        return;
    auto again = KeyedArchive::unarchive<T>(KeyedArchive::archivedData(record));
    if (!again || recordToJson(*again) != recordToJson(*record))
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    readAs<JTUserModel>(bytes);
    readAs<JTMyCarListModel>(bytes);
    return 0;
}
