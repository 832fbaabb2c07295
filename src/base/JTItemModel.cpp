/*
 * Builds menu entries: the callback overload fills image, title, subtitle and ClickBlock, and the
 * screen overload reuses it with an empty callback before setting targetVC.
 */
#include "base/JTItemModel.h"

std::shared_ptr<JTItemModel> JTItemModel::itemModelWithImage(std::string image, platform::Text title, platform::Text subTitle, std::function<void()> click)
{
    auto item = std::make_shared<JTItemModel>();
    item->image = std::move(image);
    item->title = std::move(title);
    item->subTitle = std::move(subTitle);
    item->ClickBlock = std::move(click);
    return item;
}

std::shared_ptr<JTItemModel> JTItemModel::itemModelWithImage(std::string image, platform::Text title, platform::Text subTitle, JTScreenClass targetVC)
{
    auto item = itemModelWithImage(std::move(image), std::move(title), std::move(subTitle), std::function<void()>());
    item->targetVC = std::move(targetVC);
    return item;
}
