/*
 * Checks that CTempFileMgr creates unique files in its folder, remembers them along with names
 * registered by hand, and deletes them when it is destroyed, on DeleteAll or at process exit. Each
 * test gives the manager its own temporary folder, so leftovers can be seen directly. The last
 * test forks to show that ownership follows the process that created a file.
 */
#include "platform/base/temp_file_mgr.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The inner block ends the manager's life, so the checks after it see the state left by its
// destructor. The file that was never registered must survive in the same folder.
TEST(CTempFileMgr, CreatesPrivateUniqueFilesAndDeletesWhatItRegistered) {
    TempDir dir;
    std::string kept = dir.file("not-registered");
    WriteWholeFile(kept, "x");
    std::string later = dir.file("$zqtm.1_G.gds");
    CString made;
    {
        CTempFileMgr mgr(dir.path().c_str());
        made = mgr.GenFileNameAndAlloc("$CB");
        ASSERT_FALSE(made.IsEmpty());
        EXPECT_EQ(fs::path(made.c_str()).parent_path(), dir.path());
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(fs::path(made.c_str()).filename().string().rfind("$CB", 0), 0u);
        EXPECT_EQ(fs::path(made.c_str()).extension(), ".tmp");
        struct stat st {};
        ASSERT_EQ(stat(made, &st), 0);
        // Readable and writable by the owner alone, whatever the group and others could do in the
        // folder.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);

        mgr.Alloc(later.c_str());  // registered before it exists
        WriteWholeFile(later, "grid");
        // This name never becomes a file, so the cleanup also has to cope with a registered file
        // that is not there.
        mgr.Alloc(dir.file("never-written").c_str());

        EXPECT_TRUE(mgr.IsTempFileName(made));
        // The same file spelled with a doubled slash and a dot folder is still recognised, so
        // names are not compared as plain text.
        EXPECT_TRUE(mgr.IsTempFileName((dir.path().string() + "//./" + fs::path(later).filename().string()).c_str()));
        EXPECT_FALSE(mgr.IsTempFileName(kept.c_str()));
        EXPECT_FALSE(mgr.IsTempFileName(""));
    }
    EXPECT_FALSE(fs::exists(made.c_str()));
    EXPECT_FALSE(fs::exists(later));
    EXPECT_TRUE(fs::exists(kept));
}

// A prefix with a slash or backslash could lead out of the folder. Refusal is an empty name with
// nothing created, and a missing folder shows up in this call, not in the constructor.
TEST(CTempFileMgr, RefusesBadPrefixesAndMissingFolders) {
    TempDir dir;
    CTempFileMgr mgr(dir.path().c_str());
    EXPECT_EQ(mgr.GenFileNameAndAlloc("../escape"), "");
    EXPECT_EQ(mgr.GenFileNameAndAlloc("a\\b"), "");
    CTempFileMgr missing(dir.file("no/such/folder").c_str());
    EXPECT_EQ(missing.GenFileNameAndAlloc("pfi"), "");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CTempFileMgr, ConcurrentCallersGetDistinctFiles) {
    TempDir dir;
    CTempFileMgr mgr(dir.path().c_str());
    // Sized before the threads start, so the references they hold stay valid. Each thread appends
    // to its own list and needs no lock; 8 lists of 50 names must give 400 different ones.
    std::vector<std::vector<std::string>> names(8);
    std::vector<std::thread> threads;
    for (auto& list : names)
        threads.emplace_back([&mgr, &list] {
            for (int i = 0; i < 50; ++i) list.push_back(mgr.GenFileNameAndAlloc("pfi").c_str());
        });
    for (auto& t : threads) t.join();
    std::set<std::string> all;
    for (const auto& list : names)
        for (const auto& name : list) {
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(mgr.IsTempFileName(name.c_str()));
            all.insert(name);
        }
    EXPECT_EQ(all.size(), 400u);
}

// A forked child (the settings store's writers, helper processes) must not delete its parent's files when it
// ends, and the process-wide manager deletes its files at a normal exit.
TEST(CTempFileMgr, ExitDeletesOnlyTheFilesOfTheEndingProcess) {
    TempDir dir;
    CTempFileMgr mgr(dir.path().c_str());
    CString parentFile = mgr.GenFileNameAndAlloc("parent");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child inherits a copy of mgr that already lists the parent's file. Test checks made here
    // would not reach the parent, so the child sends its result and the name of its global file
    // through the pipe.
    if (child == 0) {
        close(pipeFds[0]);
        CString own = mgr.GenFileNameAndAlloc("child");
        mgr.DeleteAll();
        bool ok = !own.IsEmpty() && access(own, F_OK) != 0 && access(parentFile, F_OK) == 0;
        // Set before the process-wide manager is used, because the parent expects the global file
        // in this folder.
        setenv("TMPDIR", dir.path().c_str(), 1);
        CString global = CTempFileMgr::Instance().GenFileNameAndAlloc("global");
        std::string report = (ok ? "ok " : "bad ") + std::string(global.c_str());
        if (write(pipeFds[1], report.data(), report.size()) < 0) _exit(2);
        close(pipeFds[1]);
        std::exit(0);  // normal exit: the process-wide manager cleans up, the parent's files stay
    }
    // As long as the parent held the write end open, its read loop would never see the end of the
    // data.
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(report.rfind("ok ", 0), 0u) << report;
    // Skips the three characters of "ok ", which the line above has made sure of.
    std::string global = report.substr(3);
    EXPECT_EQ(fs::path(global).parent_path(), dir.path());
    EXPECT_FALSE(fs::exists(global));
    EXPECT_TRUE(fs::exists(parentFile.c_str()));
}
