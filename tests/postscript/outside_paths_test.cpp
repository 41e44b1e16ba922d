// Every loader of outside files, given paths that are not ordinary files: a folder, a FIFO without
// writer, a file whose reads fail and a 2 GB sparse file. Each fails at once with its own code and
// writes nothing (a FIFO that blocked an open would hang the test).
#include "platform/base/ini_file.h"
#include "platform/base/res_file.h"
#include "platform/base/tag_file.h"
#include "platform/color/icc_profile.h"
#include "platform/image/bitim_base.h"
#include "platform/image/imp_lib.h"
#include "postscript/dsc_info.h"
#include "postscript/dsc_scanner.h"
#include "postscript/rip_raster_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Loader {
    const char* name;
    // True when the loader took the path as its kind of file.
    std::function<bool(const std::string& path)> loads;
};

std::unique_ptr<CImpLib> Importer(const char* dll) {
    std::uint16_t status = 260;
    auto lib = std::make_unique<CImpLib>(nullptr, &status, dll);
    EXPECT_NE(status, 0) << dll;
    return lib;
}

TEST(OutsidePaths, EveryLoaderRefusesWhatIsNotAFile) {
    TempDir dir;
    const std::string folder = dir.file("folder"), fifo = dir.file("fifo"), unreadable = dir.file("unreadable"),
                      sparse = dir.file("sparse");
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/proc/self/mem", unreadable);  // regular, and every read fails, for root too
    WriteWholeFile(sparse, "");
    fs::resize_file(sparse, std::uintmax_t(2) << 30);

    std::vector<std::unique_ptr<CImpLib>> importers;
    for (const char* dll : {"RdTiff.dll", "RdBmp.dll", "RdPhs.dll", "RdCgr.dll"}) importers.push_back(Importer(dll));

    std::vector<Loader> loaders = {
        {"settings", [](const std::string& p) {
             CIniFile ini(p.c_str());
             const bool wrote = ini.PutString("Job", "Width", "1");
             return wrote || ini.GetString("Job", "Width", "default") != "default";
         }},
        {"tag file", [](const std::string& p) { CTagFile file;
             return file.OpenForLoad(p.c_str(), 0x54541001u, 0x10000u) != 0; }},
        {"resource bundle", [](const std::string& p) { return CResFile().LoadFile(p); }},
        {"ICC profile", [](const std::string& p) { return CIccProfile().ReadFile(p.c_str()); }},
        {"DSC scan", [](const std::string& p) {
             CDscScanner scanner(0, 256);
             CDscInfo info;
             return scanner.Scan(p.c_str(), info) == 0;
         }},
        {"KRST raster", [](const std::string& p) {
             CRipRasterFile raster(p.c_str(), nullptr, 4);
             return raster.GetStatus() == CRipRasterFile::statusReady;
         }},
    };
    for (const auto& lib : importers) {
        CImpLib* importer = lib.get();
        loaders.push_back({"importer", [importer](const std::string& p) {
                               CBitimBase bitmap(importer, p.c_str(), nullptr);
                               return bool(bitmap.IsValid());
                           }});
    }

    for (const std::string& path : {folder, fifo, unreadable, sparse}) {
        for (const Loader& loader : loaders) EXPECT_FALSE(loader.loads(path)) << loader.name << ": " << path;
    }
    // Nothing was written beside or into them.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), fs::directory_iterator()).size(), 0u);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(unreadable));
    EXPECT_EQ(fs::file_size(sparse), std::uintmax_t(2) << 30);
    for (const char* stray : {"folder.lock", "fifo.lock", "unreadable.lock", "sparse.lock"})
        EXPECT_FALSE(fs::exists(dir.file(stray))) << stray;
}

}  // namespace
