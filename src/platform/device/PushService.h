#pragma once
// The push-notification service client. The app registers for remote
// notifications, sets the client up, and hands it the device token and every
// notification it receives; it shows nothing for them. Our stand-in records
// all of it so the start-up can be checked.

#include <map>
#include <string>
#include <vector>

namespace platform {

enum class NotificationType { Badge = 1, Sound = 2, Alert = 4 };

class PushService {
public:
    struct Setup {
        std::map<std::string, std::string> launchOptions;
        std::string appKey;
        std::string channel;
        bool isProduction = false;
    };
    using UserInfo = std::map<std::string, std::string>;

    static void registerForRemoteNotificationTypes(int types, const std::vector<std::string>& categories = {});
    static void setup(const std::map<std::string, std::string>& launchOptions, const std::string& appKey,
        const std::string& channel, bool isProduction);
    static void registerDeviceToken(const std::string& token);
    static void handleRemoteNotification(const UserInfo& userInfo);

    // What the client was given, for tests and the shell.
    static int registeredTypes();
    static bool isSetUp();
    static const Setup& setupGiven();
    static const std::string& deviceToken();
    static const std::vector<UserInfo>& notifications();
};

}
