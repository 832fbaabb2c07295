#pragma once
// One section of the user centre's menu: its rows, in order.

#include "base/JTItemModel.h"

#include <memory>
#include <vector>

struct JTItemGroup {
    std::vector<std::shared_ptr<JTItemModel>> groups;

    static std::shared_ptr<JTItemGroup> groupWithItems(std::vector<std::shared_ptr<JTItemModel>> items);
};
