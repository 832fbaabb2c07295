#pragma once
// The shared prices record: one instance for the app's run, empty at launch,
// filled by GetPrices.ashx (start-up and every appearance of the home screen)
// and getservicephone.ashx (start-up). Nothing of it is stored on the device.

#include "base/JTPricesModel.h"

#include <memory>

// The eight prices are the reply record's own fields, taken over whole.
class JTPricesTool : public JTPricesModel {
public:
    // The one instance; created on the first call, safe against racing calls.
    static std::shared_ptr<JTPricesTool> sharedInstance();

    platform::Text ServicePhone;

    // GetPrices.ashx: with Code 1 every price takes the first record's value
    // (empty where the record has none, all empty for an empty list); any other
    // outcome changes nothing. Never touches ServicePhone.
    static void requestPrices();
    static void fillPrices(const platform::RecordList<JTPricesModel>& prices, int code);

    // getservicephone.ashx: with Code 1 ServicePhone becomes the first record's
    // ServicePhoneNumber. Never touches the prices.
    static void requestServicePhone();
    static void fillServicePhone(const platform::RecordList<JTCallModel>& phones, int code);

    // Empties the one instance (test set-up).
    static void resetSharedInstance();
};
