/*
 * Checks how path names are cut and joined when slashes and backslashes are mixed, and how the
 * program folder is found. Splitting and joining are plain text work and are tested by tables.
 * GetExeDir takes the folder from the environment or else from the running executable, and
 * BuildOnExeDirPathName joins a name to that result.
 */
#include "platform/base/paths.h"

#include "tests/platform/base/scoped_env.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

TEST(Paths, SplitsNamesWithEitherSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
        const char* noExt;
    };
    // The cut is at the last separator of either kind. The folder loses trailing separators, so
    // /a//b gives /a, but the root stays /. Only the last dot of the file part starts an
    // extension, and a leading dot does not.
    const Case cases[] = {
        {"/srv/jobs/Poster.qvj", "/srv/jobs", "Poster.qvj", "Poster"},
        {"C:\\Images\\Sub\\scan.tif", "C:\\Images\\Sub", "scan.tif", "scan"},
        {"C:\\scan.tif", "C:", "scan.tif", "scan"},
        {"mixed\\dir/name.tar.gz", "mixed\\dir", "name.tar.gz", "name.tar"},
        {"RdTiff.dll", "", "RdTiff.dll", "RdTiff"},
        {"/root.txt", "/", "root.txt", "root"},
        {"/a/b/", "/a/b", "", ""},
        {"/a//b", "/a", "b", "b"},
        {"/a/.hidden", "/a", ".hidden", ".hidden"},
        {"/a.d/noext", "/a.d", "noext", "noext"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitPathName(c.path), c.folder) << c.path;
        EXPECT_EQ(SplitFileName(c.path), c.file) << c.path;
        EXPECT_EQ(SplitPathNoExtName(c.path), c.noExt) << c.path;
    }
    EXPECT_EQ(SplitFileName(nullptr), "");
}

TEST(Paths, BuildsNamesWithOneSlash) {
    struct Case {
        const char* folder;
        const char* name;
        const char* result;
    };
    // Backslashes in the name turn into slashes. An empty folder or an empty name adds no
    // separator.
    const Case cases[] = {
        {"/data/raster", "Raster.mgr", "/data/raster/Raster.mgr"},
        {"/data/raster/", "Raster.mgr", "/data/raster/Raster.mgr"},
        {"/opt/bin", "System\\marks.plt", "/opt/bin/System/marks.plt"},
        {"/opt/bin", "/abs.txt", "/opt/bin/abs.txt"},  // stays inside the folder
        {"", "name.icm", "name.icm"},
        {"/profiles", "", "/profiles"},
        {"/", "x", "/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildFileName(c.folder, c.name), c.result) << c.folder << " + " << c.name;
}

TEST(Paths, ProgramDataFolderFollowsTheEnvironmentElseTheExecutable) {
    {
        ScopedEnv bin("CALDERINE_BIN_DIR", "/opt/calderine/bin");
        EXPECT_EQ(GetExeDir(), "/opt/calderine/bin");
        EXPECT_EQ(BuildOnExeDirPathName("plugins"), "/opt/calderine/bin/plugins");
        EXPECT_EQ(BuildOnExeDirPathName("System\\Marks.plt"), "/opt/calderine/bin/System/Marks.plt");
    }
    char self[4096] = {};
    // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string exe(self);
    std::string exeDir = exe.substr(0, exe.rfind('/'));
    // The cast gives both entries the type const char*; a bare nullptr beside a literal would not
    // compile here.
    for (const char* unset : {(const char*)nullptr, ""}) {  // empty counts as unset
        ScopedEnv bin("CALDERINE_BIN_DIR", unset);
        EXPECT_EQ(GetExeDir(), exeDir.c_str());
        EXPECT_EQ(BuildOnExeDirPathName("PRINT.LOG"), (exeDir + "/PRINT.LOG").c_str());
    }
}
