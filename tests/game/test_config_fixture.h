#pragma once
// Shared set-up of the game tests: a fresh settings file in a temporary folder that is also
// the only resource root, a fresh null backend (NullAudio), a reset director and an empty
// assertion log; log lines are captured. Resources written with writeResource() are found by the
// file utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<testsupport::TempDir>();
        ASSERT_FALSE(folder_->path().empty());
        dir_ = folder_->path();
        s2d::installBackend(s2d::makeNullBackend());
        s2d::FileUtils::instance().setSearchPaths({dir_});
        s2d::Settings::instance().open(dir_ + "/settings.xml");
        s2d::Director::getInstance()->reset();
        s2d::clearAssertionMessages();
        logs_ = std::make_unique<s2d::LogCapture>();
    }

    void TearDown() override {
        s2d::Director::getInstance()->reset();
        s2d::AutoreleasePool::instance().drain();
        s2d::clearAssertionMessages();
        logs_.reset();
        folder_.reset();
    }

    // Writes `text` to the resource `name` (folders are made as needed).
    void writeResource(const std::string& name, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    s2d::NullAudio& nullAudio() { return static_cast<s2d::NullAudio&>(*s2d::backend().audio); }
    s2d::Settings& store() { return s2d::Settings::instance(); }

    bool asserted(const std::string& message) const {
        for (const std::string& m : s2d::assertionMessages())
            if (m == message) return true;
        return false;
    }

    std::unique_ptr<testsupport::TempDir> folder_;
    std::string dir_;
    // Every log line of the test, collected instead of printed (expected errors stay quiet).
    std::unique_ptr<s2d::LogCapture> logs_;
};
