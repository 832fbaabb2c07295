/*
 * Maps the JSON keys of an address-list row onto KMAddressListModel members, one key per member.
 * The table is built on first use and shared afterwards.
 */
#include "base/KMAddressListModel.h"

using platform::field;

const platform::FieldTable<KMAddressListModel>& KMAddressListModel::fieldTable()
{
    using M = KMAddressListModel;
    // The three AddressLocation keys and AddressLocationDetail stay separate fields, and each is
    // read only by its exact name.
    static const platform::FieldTable<M> table("KMAddressListModel",
        {
            field("AddressID", &M::AddressID),
            field("AddressUserID", &M::AddressUserID),
            field("AddressUserName", &M::AddressUserName),
            field("AddressTel", &M::AddressTel),
            field("AddressLocation1", &M::AddressLocation1),
            field("AddressLocation2", &M::AddressLocation2),
            field("AddressLocation3", &M::AddressLocation3),
            field("AddressLocationDetail", &M::AddressLocationDetail),
            field("AddressIfDefault", &M::AddressIfDefault),
        });
    return table;
}
