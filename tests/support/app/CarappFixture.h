#pragma once
// Tests of the built carapp program: each gets AppFixture's fresh data folder
// for the program's own, and is skipped where carapp is not built.

#include "support/app/AppFixture.h"
#include "support/app/CarappRun.h"

#include "BuildPaths.h"

#include <gtest/gtest.h>

class CarappFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (!carappIsBuilt())
            GTEST_SKIP() << "carapp is not built in " << CARAPP_BINARY_DIR;
    }
};
