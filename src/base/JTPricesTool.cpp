/*
 * Keeps one shared JTPricesTool for the process and fills it from two replies. sharedInstance
 * creates it lazily under a mutex. The fill callbacks, handed to PKRequestTool by the two request
 * methods, copy the first reply record into it only when the code is 1. resetSharedInstance
 * empties the instance in place. The slot registers that reset with ProcessState under "prices"
 * the first time it is reached.
 */
#include "base/JTPricesTool.h"

#include "base/PKRequestTool.h"
#include "platform/runtime/ProcessState.h"

#include <mutex>

namespace {
std::mutex instanceMutex;
std::shared_ptr<JTPricesTool>& instanceSlot()
{
    static std::shared_ptr<JTPricesTool> instance;
    // The static initialiser runs once, on the first access of the slot, so the reset is
    // registered as soon as an instance can exist.
    [[maybe_unused]] static const bool registered = platform::ProcessState::add("prices", [] { JTPricesTool::resetSharedInstance(); });
    return instance;
}
}

std::shared_ptr<JTPricesTool> JTPricesTool::sharedInstance()
{
    std::lock_guard lock(instanceMutex);
    auto& instance = instanceSlot();
    if (!instance)
        instance = std::make_shared<JTPricesTool>();
    return instance;
}

void JTPricesTool::resetSharedInstance()
{
    // A fresh object is assigned through the existing pointer instead of replacing the slot, so
    // every shared_ptr already handed out sees the emptied values.
    auto shared = sharedInstance();
    *shared = JTPricesTool();
}

void JTPricesTool::fillPrices(const platform::RecordList<JTPricesModel>& prices, int code)
{
    if (code != 1)
        return;
    // An empty list still overwrites the instance, here with a default record, so all eight prices
    // become empty.
    auto first = prices.empty() ? std::make_shared<JTPricesModel>() : prices.front();
    auto shared = sharedInstance();
    // The cast makes this a slice assignment that copies only the JTPricesModel part, so
    // ServicePhone keeps its value.
    static_cast<JTPricesModel&>(*shared) = *first;
}

void JTPricesTool::fillServicePhone(const platform::RecordList<JTCallModel>& phones, int code)
{
    if (code != 1)
        return;
    sharedInstance()->ServicePhone = phones.empty() ? platform::Text() : phones.front()->ServicePhoneNumber;
}

void JTPricesTool::requestPrices()
{
    PKRequestTool::requestWithURL("GetPrices.ashx", {}, ModelClass<JTPricesModel>(), &JTPricesTool::fillPrices,
        // Prices stay as they were; an order screen without a price refuses to send and says so.
        nullptr);
}

void JTPricesTool::requestServicePhone()
{
    PKRequestTool::requestWithURL("getservicephone.ashx", {}, ModelClass<JTCallModel>(), &JTPricesTool::fillServicePhone,
        // The service number stays as it was; the call row shows what it has.
        nullptr);
}
