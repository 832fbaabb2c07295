#pragma once
// Compiled-in configuration. The server's base address can be overridden at
// start (command line or CARAPP_SERVER), which is how tests and the local
// operator server point the app elsewhere.

#include <string>

// "http://" + the server's numeric address + ":8001/API/" (ends in a slash).
const std::string& ServerBaseURL();
void setServerBaseURL(const std::string& url);

// The app's bundle: image asset table, address data, emotion sets. Compiled
// in as the source tree's resources/ folder; CARAPP_RESOURCES overrides it.
std::string resourcesDirectory();
// The bundle file `name` ("area.plist"): in resourcesDirectory(), unless a
// test has put a small file of its own in its place.
std::string resourcePath(const std::string& name);
// Reads `path` in place of the bundle file `name`; an empty path restores
// the bundle's own.
void replaceResource(const std::string& name, const std::string& path);
// Loads what the toolkit needs from the bundle (the image asset table); safe
// to call more than once.
void loadBundleResources();

// The app's registration with the WeChat client: the launch registers it and
// every WeChat payment request names it.
inline constexpr const char* kWeChatAppId = "wx0f1e2d3c4b5a6978";
