/*
 * Binds the twelve car fields to keys named exactly like them, lower-case carorg included, in one
 * static table built on the first call and shared by later ones.
 */
#include "base/JTMyCarListModel.h"

using platform::field;

const platform::FieldTable<JTMyCarListModel>& JTMyCarListModel::fieldTable()
{
    using M = JTMyCarListModel;
    static const platform::FieldTable<M> table("JTMyCarListModel",
        {
            field("CarID", &M::CarID),
            field("CarUserID", &M::CarUserID),
            field("CarNo", &M::CarNo),
            field("CarEngineNo", &M::CarEngineNo),
            field("CarFrameNo", &M::CarFrameNo),
            field("CarType", &M::CarType),
            field("QueryProvince", &M::QueryProvince),
            field("carorg", &M::carorg),
            field("CarDLicensePicNo", &M::CarDLicensePicNo),
            field("CarDLicensePic", &M::CarDLicensePic),
            field("CarInsurancePicNo", &M::CarInsurancePicNo),
            field("CarInsurancePic", &M::CarInsurancePic),
        });
    return table;
}
