#pragma once
// The second map service's input-tips search: place suggestions for a few
// keywords within a city. A screen makes a search object, sets itself as
// its delegate and sends requests; each answer (a list of tips, or an
// error) comes later, on the main loop, and answers need not come in the
// order their requests were sent. Nothing is cancelled.
//
// There is no map service on this machine. Every request goes to one
// process-wide answerer:
// - none installed (the default): the request waits in pending() until a
//   test answers it with answer(number, ...), in any order it likes;
// - an Answerer function: it answers at once (delivered on the next turn of
//   the loop) or returns nothing to leave the request pending;
// - tableAnswerer(file): matches the keywords against a JSON table of
//   places, which is how the shell shows suggestions.
// Requests need the service's API key (MapSearchServices); without one the
// answer is an error, as the real service refuses unknown callers.

#include "platform/device/MapView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PlaceSearch;

// One suggestion. Tips that are not places (a bus line) have no location.
struct PlaceTip {
    std::string name;
    std::string address;
    std::string district;
    std::string city;
    std::optional<MapCoordinate> location;
    bool operator==(const PlaceTip&) const = default;
};

struct InputTipsRequest {
    std::string keywords;
    std::string city;
    // True: only tips inside `city`; false: `city` comes first, others follow.
    bool cityLimit = false;
    bool operator==(const InputTipsRequest&) const = default;
};

// What the service says to one request: tips, or an error text.
struct PlaceSearchAnswer {
    std::vector<PlaceTip> tips;
    std::optional<std::string> error;

    static PlaceSearchAnswer withTips(std::vector<PlaceTip> tips) { return { std::move(tips), std::nullopt }; }
    static PlaceSearchAnswer failure(std::string error) { return { {}, std::move(error) }; }
};

class PlaceSearchDelegate {
public:
    virtual ~PlaceSearchDelegate() = default;
    // `number` is what inputTips() returned for the request.
    virtual void onInputTipsDone(PlaceSearch& search, std::uint64_t number, const InputTipsRequest& request, const std::vector<PlaceTip>& tips) { }
    virtual void onSearchFailed(PlaceSearch& search, std::uint64_t number, const InputTipsRequest& request, const std::string& error) { }
};

class PlaceSearch : public std::enable_shared_from_this<PlaceSearch> {
public:
    using Answerer = std::function<std::optional<PlaceSearchAnswer>(const InputTipsRequest&)>;

    struct Pending {
        std::uint64_t number = 0;
        InputTipsRequest request;
    };

    std::shared_ptr<PlaceSearchDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlaceSearchDelegate> delegate) { delegate_ = std::move(delegate); }

    // Sends a request; returns its number (increasing over the process), or
    // 0 when nothing could be sent (no keywords).
    std::uint64_t inputTips(const InputTipsRequest& request);

    // The process-wide answerer (empty: requests wait to be answered).
    static void setAnswerer(Answerer answerer);
    // Requests waiting for an answer, oldest first.
    static std::vector<Pending> pending();
    // Answers a waiting request; its search hears of it on the next turn of
    // the loop. False when no request with that number waits.
    static bool answer(std::uint64_t number, PlaceSearchAnswer answer);
    // An answerer over a JSON array of places ({"name", "address",
    // "district", "city", "latitude", "longitude"}; the last two together or
    // not at all). A tip matches when its name, address or district holds
    // the keywords (ASCII letters in any case); the request's city comes
    // first, at most kMaxTips in all. Null when the file cannot be read or
    // is not such an array.
    static Answerer tableAnswerer(const std::string& path);
    // The same, reading the file at the first search rather than at once (a
    // launch need not pay for a table few runs search); while the file
    // cannot be read, requests wait as with no answerer.
    static Answerer tableAnswererReadOnFirstSearch(const std::string& path);
    static std::optional<std::vector<PlaceTip>> loadPlaces(const std::string& path);
    static std::vector<PlaceTip> matchPlaces(const std::vector<PlaceTip>& places, const InputTipsRequest& request);
    // Drops the answerer and every waiting request (tests).
    static void reset();

    static constexpr std::size_t kMaxTips = 10;

private:
    static void deliver(std::weak_ptr<PlaceSearch> search, std::uint64_t number, InputTipsRequest request, PlaceSearchAnswer answer);

    std::weak_ptr<PlaceSearchDelegate> delegate_;
};

}
