// The program started on a data folder whose files are not what it keeps
// there: a pipe would hang the start for ever, a link to /dev/zero would
// grow its memory without end. Whatever stands at its files' names, it shows
// its home screen and quits at once, and leaves what a link points to as it
// was.

#include "support/DamagedFiles.h"
#include "support/app/CarappRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The files a start reads or may write, as they lie in the data folder.
const char* const kDataFiles[] = {
    "userdefaults.json",
    "Documents/PendingPayments.json",
    "payment-apps-device",
    "Documents/emotions.archive",
    "Documents/message.sqlite",
    "Documents/AlixPay-RSAPublicKey",
};

// Past the bound of any file the app keeps.
constexpr std::uintmax_t kPastAnyBound = 64 * 1024 * 1024;

TEST(CarappDamagedData, StartsToItsHomeScreenAndQuitsWhateverStandsAtItsFilesNames)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    int run = 0;
    for (auto& kind : damaged::kKinds) {
        SCOPED_TRACE(kind.name);
        ScratchDirectory directory("carapp-damaged-data-" + std::to_string(++run));
        const std::string kept = "{\"kept\": \"elsewhere\"}";
        int file = 0;
        for (const char* name : kDataFiles)
            damaged::plant(directory.path() / "app" / name, kind.damage, kPastAnyBound, kept, directory.path() / ("outside-" + std::to_string(++file)));

        auto ran = runCarappScriptWithin(60, directory.path(), "");
        EXPECT_EQ(ran.status, 0) << ran.output;
        EXPECT_EQ(ran.output.substr(0, ran.output.find('\n')), "@home_title [@home_03 个人中心]") << ran.output;
        if (kind.damage == damaged::Damage::LinkToFile) {
            for (int i = 1; i <= file; ++i) {
                EXPECT_EQ(damaged::contentsOf(directory.path() / ("outside-" + std::to_string(i))), kept) << kDataFiles[i - 1];
            }
        }
    }
}

}
