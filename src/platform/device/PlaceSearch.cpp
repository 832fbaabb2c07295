/*
 * Runs place searches through one process-wide Service, which holds the answerer, the waiting
 * requests and the last request number. inputTips numbers each request, then does one of three
 * things: delivers an error when there is no API key, delivers the answerer's immediate answer, or
 * queues the request. answer later takes a queued request and delivers it. deliver posts to the
 * main run loop and reaches the delegate through weak pointers. The table functions build an
 * answerer from a JSON array of places.
 */
#include "platform/device/PlaceSearch.h"

#include "platform/device/MapSearchServices.h"
#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace platform {

namespace {

// A queued request holds a weak link to its search, so waiting never keeps a search alive.
struct Waiting {
    std::uint64_t number = 0;
    InputTipsRequest request;
    std::weak_ptr<PlaceSearch> search;
};

struct Service {
    PlaceSearch::Answerer answerer;
    std::vector<Waiting> waiting;
    // reset leaves this alone, so numbers keep rising afterwards. Pre-increment means 0 is never
    // issued, which leaves it free to mean nothing was sent.
    std::uint64_t lastNumber = 0;
};

Service& service()
{
    static Service instance;
    // The static initializer runs once, registering reset with ProcessState on the service's first
    // use.
    [[maybe_unused]] static const bool registered = ProcessState::add("place search", [] { PlaceSearch::reset(); });
    return instance;
}

std::string asciiLower(std::string text)
{
    // Only ASCII letters change. UTF-8 bytes of Chinese text fall outside 'A'..'Z' and pass
    // through untouched.
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool sameCity(const std::string& place, const std::string& wanted)
{
    // "上海" and "上海市" name one city.
    return place.starts_with(wanted) || wanted.starts_with(place);
}

std::string textField(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    // A missing or non-string field becomes "".
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}

std::uint64_t PlaceSearch::inputTips(const InputTipsRequest& request)
{
    if (request.keywords.empty())
        return 0;
    auto& state = service();
    std::uint64_t number = ++state.lastNumber;
    // weak_from_this is empty when no shared_ptr owns this search; the answer then reaches nobody.
    std::weak_ptr<PlaceSearch> self = weak_from_this();
    if (MapSearchServices::shared().apiKey().empty()) {
        // Even the missing-key error is numbered and arrives later on the loop, never during this
        // call.
        deliver(self, number, request, PlaceSearchAnswer::failure("the search service has no API key"));
        return number;
    }
    std::optional<PlaceSearchAnswer> now;
    if (state.answerer)
        now = state.answerer(request);
    if (now)
        deliver(self, number, request, std::move(*now));
    else
        state.waiting.push_back({ number, request, self });
    return number;
}

void PlaceSearch::deliver(std::weak_ptr<PlaceSearch> search, std::uint64_t number, InputTipsRequest request, PlaceSearchAnswer answer)
{
    RunLoop::main().post([search = std::move(search), number, request = std::move(request), answer = std::move(answer)] {
        // If the search or its delegate is gone by now, the answer is dropped.
        auto strong = search.lock();
        auto listener = strong ? strong->delegate() : nullptr;
        if (!listener)
            return;
        if (answer.error)
            listener->onSearchFailed(*strong, number, request, *answer.error);
        else
            listener->onInputTipsDone(*strong, number, request, answer.tips);
    });
}

void PlaceSearch::setAnswerer(Answerer answerer)
{
    service().answerer = std::move(answerer);
}

std::vector<PlaceSearch::Pending> PlaceSearch::pending()
{
    std::vector<Pending> out;
    for (auto& waiting : service().waiting)
        out.push_back({ waiting.number, waiting.request });
    return out;
}

bool PlaceSearch::answer(std::uint64_t number, PlaceSearchAnswer answer)
{
    auto& waiting = service().waiting;
    auto it = std::find_if(waiting.begin(), waiting.end(), [number](auto& entry) { return entry.number == number; });
    if (it == waiting.end())
        return false;
    // The entry is moved out before erase, which invalidates the iterator.
    Waiting entry = std::move(*it);
    waiting.erase(it);
    deliver(std::move(entry.search), number, std::move(entry.request), std::move(answer));
    return true;
}

std::optional<std::vector<PlaceTip>> PlaceSearch::loadPlaces(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    // Exceptions are off, so malformed JSON gives a discarded value rather than throwing.
    auto table = nlohmann::json::parse(file, nullptr, false);
    if (table.is_discarded() || !table.is_array())
        return std::nullopt;
    std::vector<PlaceTip> places;
    for (auto& entry : table) {
        if (!entry.is_object())
            continue;
        PlaceTip tip { textField(entry, "name"), textField(entry, "address"), textField(entry, "district"), textField(entry, "city"), std::nullopt };
        if (tip.name.empty())
            continue;
        auto latitude = entry.find("latitude");
        auto longitude = entry.find("longitude");
        // Both coordinates must be numbers; one alone leaves the location empty.
        if (latitude != entry.end() && longitude != entry.end() && latitude->is_number() && longitude->is_number())
            tip.location = MapCoordinate { latitude->get<double>(), longitude->get<double>() };
        places.push_back(std::move(tip));
    }
    return places;
}

std::vector<PlaceTip> PlaceSearch::matchPlaces(const std::vector<PlaceTip>& places, const InputTipsRequest& request)
{
    auto keywords = asciiLower(request.keywords);
    if (keywords.empty())
        return {};
    std::vector<PlaceTip> inCity;
    std::vector<PlaceTip> elsewhere;
    for (auto& place : places) {
        // This is a substring test after lowercasing. For example, "Mall" matches the name "Grand
        // MALL Plaza".
        bool matches = asciiLower(place.name).find(keywords) != std::string::npos
            || asciiLower(place.address).find(keywords) != std::string::npos
            || asciiLower(place.district).find(keywords) != std::string::npos;
        if (!matches)
            continue;
        // With no city in the request, every match counts as in the city.
        if (request.city.empty() || sameCity(place.city, request.city))
            inCity.push_back(place);
        else if (!request.cityLimit)
            elsewhere.push_back(place);
    }
    // Tips in the city come first and the others after, each in table order, and the list is then
    // cut to kMaxTips.
    inCity.insert(inCity.end(), elsewhere.begin(), elsewhere.end());
    if (inCity.size() > kMaxTips)
        inCity.resize(kMaxTips);
    return inCity;
}

PlaceSearch::Answerer PlaceSearch::tableAnswerer(const std::string& path)
{
    auto places = loadPlaces(path);
    // The answerer is empty when loading fails; installing it leaves requests waiting.
    if (!places)
        return {};
    auto shared = std::make_shared<const std::vector<PlaceTip>>(std::move(*places));
    return [shared](const InputTipsRequest& request) -> std::optional<PlaceSearchAnswer> {
        return PlaceSearchAnswer::withTips(matchPlaces(*shared, request));
    };
}

PlaceSearch::Answerer PlaceSearch::tableAnswererReadOnFirstSearch(const std::string& path)
{
    // The slot is shared by every copy of the returned function, so a good read happens once, and
    // a failed read is tried again at the next search.
    auto table = std::make_shared<Answerer>();
    return [path, table](const InputTipsRequest& request) -> std::optional<PlaceSearchAnswer> {
        if (!*table)
            *table = tableAnswerer(path);
        if (!*table)
            return std::nullopt;
        return (*table)(request);
    };
}

void PlaceSearch::reset()
{
    auto& state = service();
    state.answerer = {};
    // lastNumber is kept so numbers are not reused.
    state.waiting.clear();
}

}
