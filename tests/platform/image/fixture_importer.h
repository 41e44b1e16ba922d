// A program folder of its own with the fixture importers installed as plug-ins.
#pragma once

#include "platform/image/imp_lib.h"
#include "tests/platform/base/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// Copies four fixture libraries into a plugins folder below a temporary folder and sets
// CALDERINE_BIN_DIR to that folder, so a test names a plug-in as it would be named in a real
// installation. Load wraps one of them in a CImpLib, and Image writes the text file that the
// fixture importer parses as a picture.
class FixtureImporterTest : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(m_bin.path() / "plugins");
        fs::copy_file(IMAGE_FIXTURE_GOOD, m_bin.path() / "plugins" / "ImpFix.so");
        fs::copy_file(IMAGE_FIXTURE_OTHER_INTERFACE, m_bin.path() / "plugins" / "OtherIf.so");
        fs::copy_file(IMAGE_FIXTURE_OLD, m_bin.path() / "plugins" / "OldVer.so");
        fs::copy_file(IMAGE_FIXTURE_NO_DECODE, m_bin.path() / "plugins" / "NoDecode.so");
    }
    std::unique_ptr<CImpLib> Load(const char* dll, CIniFile* settings = nullptr) {
        // The status goes in nonzero and is 0 after a failed load. The check is an EXPECT, so the
        // object is returned even then.
        std::uint16_t status = 260;
        auto lib = std::make_unique<CImpLib>(settings, &status, dll);
        EXPECT_NE(status, 0) << lib->GetLoadError().c_str();
        return lib;
    }
    // A fixture image file: width, height, channels, model, profile size, failing row.
    std::string Image(const std::string& numbers, const char* name = "image.fix") {
        std::string path = m_files.file(name);
        WriteWholeFile(path, numbers);
        return path;
    }

    TempDir m_bin;
    TempDir m_files;
    // Must stay below m_bin: members are built in this order, and the folder's path has to exist
    // before it is put in the variable.
    ScopedEnv m_binDir{"CALDERINE_BIN_DIR", m_bin.path().c_str()};
};
