/*
 * Binds an area's eight fields to keys of the same names and picks rows from a list of areas:
 * rowOfQueryArea ranks candidates by code, province and level, and rowOfPlate matches prefix and
 * letter with a province-level fallback.
 */
#include "base/JTCarHouseModel.h"

using platform::field;

const platform::FieldTable<JTCarHouseModel>& JTCarHouseModel::fieldTable()
{
    using M = JTCarHouseModel;
    static const platform::FieldTable<M> table("JTCarHouseModel",
        {
            field("id", &M::id),
            field("province", &M::province),
            field("city", &M::city),
            field("lsprefix", &M::lsprefix),
            field("lsnum", &M::lsnum),
            field("carorg", &M::carorg),
            field("frameno", &M::frameno),
            field("engineno", &M::engineno),
        });
    return table;
}

namespace {

// Only ASCII a to z change, so multi-byte province characters pass through untouched.
std::string upperLetters(std::string text)
{
    for (auto& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}

std::shared_ptr<JTCarHouseModel> JTCarHouseModel::rowOfQueryArea(const platform::RecordList<JTCarHouseModel>& areas,
    const std::string& province, const std::string& carorg)
{
    // Lower ranks win; the first row of the best rank is taken.
    std::shared_ptr<JTCarHouseModel> best;
    // Rank 4 means no fit, so a row is kept only at ranks 0 to 3, and strict comparison keeps the
    // first row of a rank.
    int bestRank = 4;
    for (const auto& area : areas) {
        if (!area)
            continue;
        bool sameProvince = area->province == province;
        int rank = 4;
        if (carorg.empty()) {
            if (sameProvince && area->isProvinceLevel() && !province.empty())
                rank = 0;
        } else if (area->carorg == carorg) {
            // For carorg "shanghai" and province "上海", a city row of 上海 ranks 1 and a
            // province-level row of another province ranks 2.
            rank = sameProvince ? (area->isProvinceLevel() ? 0 : 1) : (area->isProvinceLevel() ? 2 : 3);
        }
        if (rank < bestRank) {
            best = area;
            bestRank = rank;
        }
    }
    return best;
}

std::shared_ptr<JTCarHouseModel> JTCarHouseModel::rowOfPlate(const platform::RecordList<JTCarHouseModel>& areas,
    const std::string& lsprefix, const std::string& lsnum)
{
    if (lsprefix.empty())
        return nullptr;
    const auto letter = upperLetters(lsnum);
    std::shared_ptr<JTCarHouseModel> provinceRow;
    for (const auto& area : areas) {
        if (!area || area->lsprefix != lsprefix)
            continue;
        // An empty letter never matches, so the plate falls back to the province-level row; a
        // later exact match still beats a province row already found.
        if (!letter.empty() && upperLetters(area->lsnum.str()) == letter)
            return area;
        if (!provinceRow && area->isProvinceLevel())
            provinceRow = area;
    }
    return provinceRow;
}
