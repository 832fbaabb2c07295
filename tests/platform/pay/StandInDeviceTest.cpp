// The id the payment apps' stand-ins know this phone by lives in a file of
// the data folder; whatever else stands at that name is no id.

#include "platform/foundation/Files.h"
#include "platform/pay/StandInClient.h"

#include "platform/foundation/TempFolder.h"
#include "support/DamagedFiles.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

TEST(StandInDevice, AnythingButTheIdsOwnFileIsNoIdAndAWriteReplacesOnlyTheName)
{
    TempFolder folder;
    TempFolder elsewhere;
    const std::string kept(32, 'a');
    auto outside = elsewhere / "payment-apps-device";
    int run = 0;
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        // A data folder of its own each time: the id is read once per folder.
        auto data = folder / ("data" + std::to_string(++run));
        Files::setDataDirectory(data);
        auto file = data / "payment-apps-device";
        damaged::plant(file, kind.damage, 1024, kept, outside);

        EXPECT_EQ(StandInClient::keptDeviceID(), std::nullopt);
        auto id = StandInClient::deviceID();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_NE(id, kept);
        if (kind.damage == damaged::Damage::Folder) {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        } else {
            EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
            EXPECT_EQ(Files::readFile(file, 1024), id);
        }
        if (kind.damage == damaged::Damage::LinkToFile) {
            EXPECT_EQ(damaged::contentsOf(outside), kept);
        }
    }
    Files::setDataDirectory(folder.path());
}

}
