#include "server/ContentHandlers.h"

#include "server/BannerArtwork.h"
#include "server/HandlerChecks.h"

#include <charconv>
#include <optional>

namespace server::ContentHandlers {

namespace {

// A page number: decimal digits only, at least 1.
std::optional<std::size_t> pageNumber(const std::string& text)
{
    std::size_t page = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || page == 0)
        return std::nullopt;
    return page;
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("GetBanners.ashx", getBanners);
    registry.add("GetNoticeList.ashx", getNoticeList);
}

Reply getBanners(ScenarioState& state, const HandlerRequest& request)
{
    Json banners = Json::array();
    for (auto& seed : state.banners) {
        auto id = seed["BannerID"].get<std::string>();
        auto picture = BannerArtwork::picturePath(id);
        banners.push_back({
            { "BannerID", id },
            { "BannerName", seed["BannerName"] },
            { "BannerPic", request.addressOf(HandlerChecks::versionedPath(picture, state.files.at(picture).bytes)) },
            { "BannerURL", request.addressOf(BannerArtwork::pagePath(id)) },
        });
    }
    return Reply::success(banners);
}

Reply getNoticeList(ScenarioState& state, const HandlerRequest& request)
{
    auto page = pageNumber(request.field("PageNum").value_or("1"));
    if (!page)
        return Reply::refusal("页码无效");
    auto& notices = state.notices;
    if (request.text("TopOne") == "1")
        return Reply::success(notices.empty() ? Json::array() : Json::array({ notices.front() }));
    Json rows = Json::array();
    // Compared by division so that a huge page number cannot overflow.
    if (*page - 1 < (notices.size() + kNoticePageSize - 1) / kNoticePageSize) {
        auto first = (*page - 1) * kNoticePageSize;
        for (auto i = first; i < notices.size() && i < first + kNoticePageSize; ++i)
            rows.push_back(notices[i]);
    }
    return Reply::success(rows);
}

}
