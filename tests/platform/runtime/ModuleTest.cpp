#include "platform/runtime/Module.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::Module;

TEST(Module, OpensAModuleOfTheBuildAndFindsItsEntry)
{
    EXPECT_NE(Module::entry("libcarapp-icu.so", "carapp_icu_services"), nullptr);
    // A second opening finds the same entry.
    EXPECT_EQ(Module::entry("libcarapp-icu.so", "carapp_icu_services"), Module::entry("libcarapp-icu.so", "carapp_icu_services"));
}

TEST(Module, OpensASystemLibraryAndFindsItsFunctions)
{
    void* zlib = Module::openLibrary("libz.so.1");
    ASSERT_NE(zlib, nullptr);
    EXPECT_NE(Module::symbol(zlib, "libz.so.1", "zlibVersion"), nullptr);
}

// Whatever cannot be opened, or lacks what is asked of it, ends the program
// with status 1 and one line naming it, whichever way it was asked for: no
// exception that a task could let through, no abort.
TEST(ModuleDeathTest, WhatCannotBeOpenedEndsTheProgramInOneLineNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* line;
    };
    const Case cases[] = {
        { "a module that is not beside the program", [] { Module::entry("libcarapp-nothing.so", "carapp_nothing"); },
            "cannot open libcarapp-nothing\\.so: it is not beside the program, in /" },
        { "a module without the entry asked for", [] { Module::entry("libcarapp-icu.so", "carapp_no_such_entry"); },
            "cannot open libcarapp-icu\\.so: it has no carapp_no_such_entry" },
        { "a system library that is not installed", [] { Module::openLibrary("libcarapp-no-such-library.so.0"); },
            "cannot open libcarapp-no-such-library\\.so\\.0: libcarapp-no-such-library\\.so\\.0: cannot open shared object file" },
        { "a system library without the function asked for",
            [] { Module::symbol(Module::openLibrary("libz.so.1"), "libz.so.1", "carapp_no_such_function"); },
            "cannot open libz\\.so\\.1: it has no carapp_no_such_function" },
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(c.open(), ::testing::ExitedWithCode(1), std::string("^platform_runtime_tests: ") + c.line + "[^\n]*\n$") << c.what;
    }
}

}
