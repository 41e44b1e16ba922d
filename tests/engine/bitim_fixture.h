// Bitmaps for the engine's tests, made by the fixture importer of the image tests: a file of six numbers
// (width, height, channels, colour model, embedded profile size, failing row) gives an image whose pixel
// (x, y) channel c is (7x + 13y + 29c) mod 256, at 150 dots per inch.
#pragma once

#include "platform/image/imp_lib.h"
#include "tests/platform/base/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline BYTE FixturePixel(int x, int y, int c) { return BYTE(7 * x + 13 * y + 29 * c); }

class BitimFixtureTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_bin.path() / "plugins");
        std::filesystem::copy_file(IMAGE_FIXTURE_GOOD, m_bin.path() / "plugins" / "ImpFix.so");
        std::uint16_t status = 260;
        m_importer = std::make_unique<CImpLib>(nullptr, &status, "ImpFix.dll");
        ASSERT_NE(status, 0) << m_importer->GetLoadError().c_str();
    }

    // The file of an image of that size.
    std::string Image(int width, int height, int channels = 3, int model = 0, int icc = 0, const char* name = "a.fix") {
        const std::string path = m_files.file(name);
        WriteWholeFile(path, std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(channels) +
                                 " " + std::to_string(model) + " " + std::to_string(icc) + " -1");
        return path;
    }
    CImpLib* Importer() const { return m_importer.get(); }

    TempDir m_bin;
    TempDir m_files;
    ScopedEnv m_binDir{"CALDERINE_BIN_DIR", m_bin.path().c_str()};
    std::unique_ptr<CImpLib> m_importer;
};
