#include "platform/runtime/Module.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using platform::Module;

TEST(Module, OpensAModuleOfTheBuildAndFindsItsEntry)
{
    EXPECT_NE(Module::entry("libcarapp-icu.so", "carapp_icu_services"), nullptr);
    // A second opening finds the same entry.
    EXPECT_EQ(Module::entry("libcarapp-icu.so", "carapp_icu_services"), Module::entry("libcarapp-icu.so", "carapp_icu_services"));
}

TEST(Module, SaysWhichModuleCannotBeOpenedAndWhy)
{
    struct Case {
        const char* file;
        const char* symbol;
        const char* why;
    };
    const Case cases[] = {
        { "libcarapp-nothing.so", "carapp_nothing", "neither beside the program nor in" },
        { "libcarapp-icu.so", "carapp_no_such_entry", "has no carapp_no_such_entry" },
    };
    for (const auto& c : cases) {
        try {
            Module::entry(c.file, c.symbol);
            ADD_FAILURE() << c.file << " " << c.symbol << " was opened";
        } catch (const std::runtime_error& error) {
            std::string what = error.what();
            EXPECT_NE(what.find(std::string("cannot open ") + c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
}

TEST(Module, OpensASystemLibraryOrSaysWhyNot)
{
    std::string why;
    EXPECT_NE(Module::openLibrary("libz.so.1", why), nullptr) << why;
    EXPECT_EQ(Module::openLibrary("libcarapp-no-such-library.so.0", why), nullptr);
    EXPECT_NE(why.find("libcarapp-no-such-library.so.0"), std::string::npos) << why;
}

}
