// A reply body from the operator's server, read as the request layer reads
// it, then mapped onto every record type the app asks the server for, as the
// list, the result, the weather and the logistics requests map them. What a
// record maps to is archived and read back, which must give the same record.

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

template <RecordType T>
void mapAs(const Json& envelope)
{
    // The handler takes its envelope apart: it gets a copy, and what it maps
    // must be what reading the untouched envelope maps.
    Json taken = envelope;
    PKRequestTool::listHandler<T>(
        [&envelope](RecordList<T> records, int) {
            auto read = recordsFromJson<T>(PKRequestTool::resultOf(envelope));
            if (read.size() != records.size())
                __builtin_trap();
            for (std::size_t i = 0; i < read.size(); ++i) {
                if (recordToJson(*read[i]) != recordToJson(*records[i]))
                    __builtin_trap();
            }
            for (auto& record : records) {
                (void)describe(*record);
                auto again = KeyedArchive::unarchive<T>(KeyedArchive::archivedData(record));
                if (!again || recordToJson(*again) != recordToJson(*record))
                    __builtin_trap();
            }
        },
        [](const HttpError&) { })(taken);
    auto inner = PKRequestTool::decodeCaretJson(PKRequestTool::resultOf(envelope));
    if (inner.is_object() && inner.contains("result"))
        (void)recordFromJson<T>(inner["result"]);
}

template <RecordType... Types>
void mapAsEach(const Json& envelope)
{
    (mapAs<Types>(envelope), ...);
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
    if (!envelope)
        return 0;
    (void)PKRequestTool::codeOf(*envelope);
    (void)PKRequestTool::resultText(PKRequestTool::resultOf(*envelope));
    mapAsEach<JTAdvertiseModel, JTAppealListModel, JTCallModel, JTCarHouseModel, JTCyclePicModel, JTDriveCardModel,
        JTDriverLiscensModel, JTEndorsementsListModel, JTEndorsementsModel, JTGetBankCardModel, JTInsuranceModel,
        JTLevelInfoModel, JTMyCarListModel, JTMyIDCardModel, JTMyIDModel, JTPricesModel, JTTempLicenseModel,
        JTTrafficOrderListModel, JTTrafficTicketModel, JTUserModel, JTValidateCarModel, JTWalletModel, KMAddressListModel>(*envelope);
    return 0;
}
