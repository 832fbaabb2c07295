/*
 * Formats a picked province, city and district as three labelled lines.
 */
#include "account/KMSelectCityModel.h"

std::string KMSelectCityModel::description() const
{
    return "省:" + province.str() + "\n市:" + city.str() + "\n区:" + area.str();
}
