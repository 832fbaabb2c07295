// A reply body from the operator's server, read as the request layer reads
// it, then mapped onto every record type the app asks the server for, as the
// list, the result, the weather and the logistics requests map them; the list
// request's reading as it parses must map what the whole parsed reply maps.
// What a record maps to is archived and read back, which must give the same
// record.

#include "base/JTMyIDCardModel.h"
#include "base/KMAddressListModel.h"
#include "app/JTAdvertiseModel.h"
#include "base/JTCarHouseModel.h"
#include "app/JTCyclePicModel.h"
#include "base/JTLevelInfoModel.h"
#include "base/JTPricesModel.h"
#include "base/JTUserModel.h"
#include "base/PKRequestTool.h"
#include "payment/JTGetBankCardModel.h"
#include "payment/JTTempLicenseModel.h"
#include "payment/JTTrafficOrderListModel.h"
#include "payment/JTValidateCarModel.h"
#include "payment/JTWalletModel.h"
#include "platform/foundation/KeyedArchive.h"
#include "base/JTAppealListModel.h"
#include "services/JTEndorsementsListModel.h"
#include "services/JTEndorsementsModel.h"
#include "services/JTMyIDModel.h"
#include "base/JTTrafficTicketModel.h"
#include "vehicles/JTDriveCardModel.h"
#include "vehicles/JTDriverLiscensModel.h"
#include "vehicles/JTInsuranceModel.h"
#include "base/JTMyCarListModel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace platform;

namespace {

// The list request reads its records as the text is parsed; what it gives
// must be what mapping the whole parsed envelope gives.
template <RecordType T>
void mapAs(const HttpResponse& response, const Json& envelope)
{
    HttpError error;
    auto listed = PKRequestTool::readListReply<T>(response, /*acceptJson=*/false, error);
    int code = PKRequestTool::codeOf(envelope);
    const auto& result = PKRequestTool::resultOf(envelope);
    bool refused = code == 1 && !result.is_array();
    if (refused != !listed)
        __builtin_trap();
    if (listed) {
        if (listed->code != code)
            __builtin_trap();
        auto reference = code == 1 ? recordsFromJson<T>(result) : RecordList<T> {};
        if (reference.size() != listed->records.size())
            __builtin_trap();
        for (std::size_t i = 0; i < reference.size(); ++i) {
            if (recordToJson(*reference[i]) != recordToJson(*listed->records[i]))
                __builtin_trap();
        }
        for (auto& record : listed->records) {
            (void)describe(*record);
            auto again = KeyedArchive::unarchive<T>(KeyedArchive::archivedData(record));
            if (!again || recordToJson(*again) != recordToJson(*record))
                __builtin_trap();
        }
    }
    auto inner = PKRequestTool::decodeCaretJson(PKRequestTool::resultOf(envelope));
    if (inner.is_object() && inner.contains("result"))
        (void)recordFromJson<T>(inner["result"]);
}

template <RecordType... Types>
void mapAsEach(const HttpResponse& response, const Json& envelope)
{
    (mapAs<Types>(response, envelope), ...);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HttpResponse response;
    response.status = 200;
    response.contentType = "text/html; charset=utf-8";
    response.body.assign(reinterpret_cast<const char*>(data), size);
    HttpError error;
    auto envelope = PKRequestTool::readReply(response, /*acceptJson=*/false, error);
    if (!envelope) {
        // What the request layer cannot read, the list request cannot either.
        if (PKRequestTool::readListReply<JTCarHouseModel>(response, /*acceptJson=*/false, error))
            __builtin_trap();
        return 0;
    }
    (void)PKRequestTool::codeOf(*envelope);
    (void)PKRequestTool::resultText(PKRequestTool::resultOf(*envelope));
    mapAsEach<JTAdvertiseModel, JTAppealListModel, JTCallModel, JTCarHouseModel, JTCyclePicModel, JTDriveCardModel,
        JTDriverLiscensModel, JTEndorsementsListModel, JTEndorsementsModel, JTGetBankCardModel, JTInsuranceModel,
        JTLevelInfoModel, JTMyCarListModel, JTMyIDCardModel, JTMyIDModel, JTPricesModel, JTTempLicenseModel,
        JTTrafficOrderListModel, JTTrafficTicketModel, JTUserModel, JTValidateCarModel, JTWalletModel, KMAddressListModel>(response, *envelope);
    return 0;
}
