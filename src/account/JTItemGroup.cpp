/*
 * Wraps the given rows, moved in, in a newly made shared group.
 */
#include "account/JTItemGroup.h"

std::shared_ptr<JTItemGroup> JTItemGroup::groupWithItems(std::vector<std::shared_ptr<JTItemModel>> items)
{
    auto group = std::make_shared<JTItemGroup>();
    group->groups = std::move(items);
    return group;
}
