#pragma once
// Everything the local operator server knows, in memory: the seed records of
// a scenario folder, as JSON records whose values are strings (the way the
// operator's server sends them), and the files it serves to GET requests.
// Handlers change it while the server runs; nothing is written back.

#include "sandbox/Handler.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace sandbox {

struct StoredFile {
    std::string bytes;
    std::string contentType;
    // Makes `bytes` on the first request when set: drawing every picture
    // up front would slow down each start of the server.
    std::function<std::string()> draw;

    const std::string& content();
};

struct ScenarioState {
    Json areas = Json::array(); // traffic-administration areas
    Json prices = Json::object(); // the eight prices
    Json service = Json::object(); // the service phone record
    Json users = Json::array(); // each with its password
    Json cars = Json::array(); // every user's cars, by CarUserID
    Json banners = Json::array(); // BannerID, BannerName, PictureColor, PageText
    Json notices = Json::array(); // newest first
    // What GET serves, by path without the leading slash: "pictures/banner1.png".
    std::map<std::string, StoredFile> files;

    // Reads areas.json, prices.json, service.json, users.json, banners.json,
    // notices.json and cars.json of `directory` and draws the banner pictures.
    // A missing or malformed file throws std::runtime_error naming the file
    // and what is wrong with it.
    static ScenarioState load(const std::filesystem::path& directory);

    // The user record with that UserID or UserName, or null.
    Json* userWithID(const std::string& userID);
    Json* userWithName(const std::string& userName);
};

}
