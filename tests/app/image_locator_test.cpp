// The image file locator: stored path, network names, relocations, image folders and the operator,
// in temporary folders, with the two questions and the file dialog scripted.
#include "app/file_relocation_table.h"
#include "app/image_locator.h"
#include "app/job_doc_services.h"
#include "app/net_names.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/locator_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each test puts real files in a temporary folder, queues the answers to the questions it expects,
// calls LocateImageFile and checks the outcome code, the name rewritten in place and the number of
// questions. Answers must be queued before the call, because the dialogs are modal and run inside
// it; they are used in order, and one left over fails the test in TearDown. The relocation table,
// the image folder list, TheNet, the settings and the dialog service are shared by the whole
// process, so the fixture sets or empties them around every test. Two tests need no fixture and
// try the relocation table and the network names alone.
void Press(CWnd& dlg, int id) { dlg.OnCommand(MAKEWPARAM(unsigned(id), BN_CLICKED), 0); }

CFileStatus StampOf(const std::string& path) {
    CFileStatus status;
    EXPECT_TRUE(CFile::GetStatus(path.c_str(), status)) << path;
    return status;
}

class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // Scripts left by an earlier test would otherwise answer this test's questions.
        AfxClearModalScripts();
        recorder.AcknowledgeOkBoxes(true);
        auto service = std::make_unique<CScriptedDialogService>();
        // Ownership moves to the dialog service on the next line; this bare pointer is kept for
        // scripting answers and reading requests.
        files = service.get();
        AfxSetDialogService(std::move(service));
        settings.SetFileName(dir.file("QvUser.ini").c_str());
        SetImageLocatorSettings(&settings);
        Reset();
    }
    void TearDown() override {
        // Looked at before the clear below, which would hide a script that was never used.
        EXPECT_FALSE(AfxHasModalScript()) << "a queued question was not asked";
        AfxClearModalScripts();
        AfxSetDialogService(nullptr);
        // Withdrawn here because settings is a member and is destroyed with the fixture.
        SetImageLocatorSettings(nullptr);
        Reset();
    }
    // A relocation or folder remembered from one test could answer a search in the next, where a
    // question is expected.
    static void Reset() {
        GetFileRelocationTable().RemoveAll();
        GetImageFolderList().clear();
        TheNet.Reset();
    }

    // A file of that many bytes under the test folder; the folders on its way are made.
    std::string File(const std::string& relative, size_t bytes = 10) {
        const std::filesystem::path path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteWholeFile(path, std::string(bytes, 'x'));
        return path;
    }
    // The stamp of the file as a job stored it before the file changed size.
    CFileStatus OlderStamp(const std::string& path) {
        CFileStatus stamp = StampOf(path);
        // One byte more makes the sizes differ while name and time still match: a file of 20 bytes
        // gets a stored size of 21.
        stamp.m_size += 1;
        return stamp;
    }
    void AnswerNext(int button) {
        // The button is captured by value, since the script runs after this function has returned.
        AfxQueueModalScript([button](CWnd& w) { Press(w, button); });
    }
    int Locate(CString& name, const CFileStatus* stored) { return LocateImageFile(name, stored); }

    TempDir dir;
    CIniFile settings;
    CMessageRecorder recorder;
    CScriptedDialogService* files = nullptr;

private:
    // Declared after recorder, so it is destroyed before the recorder it refers to.
    CScopedMessageService m_messages{recorder};
};

TEST(FileRelocationTable, KeepsTheTwentyNewestAndMatchesNamesIgnoringCase) {
    CFileRelocationTable table;
    auto stamp = [](const char* name, std::int64_t size) {
        CFileStatus s;
        s.m_szFullName = name;
        s.m_size = size;
        s.m_mtime = 1000;
        return s;
    };
    // The entries differ only in size. The 21st pushes out the first, so sizes 1 to 20 remain and
    // size 0 is gone.
    for (int i = 0; i < 21; ++i) table.Add(stamp("/Jobs/A.tif", i), stamp(FormatString("/new/%d.tif", i).c_str(), i));
    EXPECT_EQ(table.GetCount(), 20);
    EXPECT_EQ(table.Find(stamp("/Jobs/A.tif", 0)), nullptr);
    // Size 1 is now the oldest entry left, and it is found although the name is spelt in other
    // case.
    ASSERT_NE(table.Find(stamp("/jobs/a.TIF", 1)), nullptr);
    EXPECT_EQ(table.Find(stamp("/jobs/a.TIF", 1))->newStatus.m_szFullName, "/new/1.tif");
    // Size 5 is in the table, but a time one second off is enough to miss it: name, size and time
    // must all agree.
    CFileStatus otherTime = stamp("/Jobs/A.tif", 5);
    otherTime.m_mtime = 1001;
    EXPECT_EQ(table.Find(otherTime), nullptr);
    // The newest entry wins when two match.
    table.Add(stamp("/Jobs/A.tif", 5), stamp("/newer.tif", 5));
    // Until this Add, size 5 led to "/new/5.tif".
    EXPECT_EQ(table.Find(stamp("/Jobs/A.tif", 5))->newStatus.m_szFullName, "/newer.tif");
}

TEST(NetNames, SharesAndDrivesOfTheTableBecomeLocalFolders) {
    TempDir dir;
    CIniFile ini(dir.file("user.ini").c_str());
    ini.PutString(Sec_NetworkNames, "C:", "/srv/c");
    // This folder ends in a slash and the one for "C:" does not; both must give exactly one slash
    // before the rest of the name.
    ini.PutString(Sec_NetworkNames, "\\\\server\\share", "/mnt/share/");
    CNet net;
    net.SetSettings(&ini);
    struct Case {
        const char* name;
        BOOL converted;
        const char* local;  // the name afterwards
        BOOL flagged;
    };
    // The order matters, because one CNet serves all rows. The first name on the unknown share is
    // flagged and the second is not, while the unknown drive after it is flagged anew. A bare
    // server name without a share is neither converted nor flagged.
    const Case cases[] = {
        {"C:\\jobs\\a.tif", TRUE, "/srv/c/jobs/a.tif", FALSE},
        {"c:/jobs/a.tif", TRUE, "/srv/c/jobs/a.tif", FALSE},
        {"\\\\SERVER\\Share\\x\\b.tif", TRUE, "/mnt/share/x/b.tif", FALSE},
        {"//server/share/b.tif", TRUE, "/mnt/share/b.tif", FALSE},
        {"\\\\server\\other\\b.tif", FALSE, "\\\\server\\other\\b.tif", TRUE},
        {"\\\\server\\other\\c.tif", FALSE, "\\\\server\\other\\c.tif", FALSE},  // flagged once
        {"D:\\b.tif", FALSE, "D:\\b.tif", TRUE},
        {"/home/me/b.tif", FALSE, "/home/me/b.tif", FALSE},
        {"\\\\server", FALSE, "\\\\server", FALSE},
    };
    for (const Case& c : cases) {
        CString name = c.name;
        EXPECT_EQ(net.RemoteToLocalName(name), c.converted) << c.name;
        EXPECT_EQ(name, c.local) << c.name;
        EXPECT_EQ(net.GetState(), c.flagged) << c.name;
    }
}

TEST_F(LocatorTest, AnUnchangedFileIsFoundWithoutAQuestion) {
    const std::string path = File("jobs/a.tif");
    const CFileStatus stamp = StampOf(path);
    CString name = path.c_str();
    EXPECT_EQ(Locate(name, &stamp), LOCATE_FOUND);
    EXPECT_EQ(name, path.c_str());
    // Without a stored stamp there is nothing to compare, so it is enough that the file exists.
    EXPECT_EQ(Locate(name, nullptr), LOCATE_FOUND);
    EXPECT_EQ(recorder.AskedCount(), 0u);
    EXPECT_TRUE(files->Requests().empty());
}

TEST_F(LocatorTest, AChangedFileAsksOnceAndTheAnswerServesTheNextJob) {
    const std::string path = File("jobs/a.tif", 20);
    const CFileStatus stored = OlderStamp(path);
    // The file has 20 bytes and the stored stamp says 21, so the locator must ask whether the
    // found file will do.
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_NE(w.GetDlgItem(IDC_COMPARE_NAME)->GetWindowText().Find("a.tif"), -1);
        EXPECT_EQ(w.GetDlgItem(IDC_COMPARE_FOUND_SIZE)->GetWindowText(), "20 bytes");
        EXPECT_EQ(w.GetDlgItem(IDC_COMPARE_STORED_SIZE)->GetWindowText(), "21 bytes");
        Press(w, IDOK);
    });
    CString name = path.c_str();
    EXPECT_EQ(Locate(name, &stored), LOCATE_FOUND);
    // A second job with the same stamp, its name spelt in other case: no question.
    CFileStatus again = stored;
    // No further script is queued, so the remembered answer must serve here. It also has to give
    // back the name in its real case, as checked below.
    again.m_szFullName.MakeUpper();
    CString other = again.m_szFullName;
    EXPECT_EQ(Locate(other, &again), LOCATE_FOUND);
    EXPECT_EQ(other, path.c_str());
    EXPECT_TRUE(files->Requests().empty());
}

TEST_F(LocatorTest, AskNoMoreEndsTheSearchAtOnce) {
    const std::string path = File("jobs/a.tif");
    const CFileStatus stored = OlderStamp(path);
    AnswerNext(IDC_LOCATE_SKIP_ALL);
    CString name = path.c_str();
    // This differs from LOCATE_NOT_FOUND, the outcome when the operator cancels the file dialog.
    EXPECT_EQ(Locate(name, &stored), LOCATE_STOP);
    EXPECT_TRUE(files->Requests().empty());
    // No file was accepted, so nothing may be remembered for a later job.
    EXPECT_EQ(GetFileRelocationTable().GetCount(), 0);
}

TEST_F(LocatorTest, AMappedDriveNameIsFoundInItsLocalFolder) {
    // Entered after SetUp has registered the settings, so the search must see entries made since
    // then.
    settings.PutString(Sec_NetworkNames, "C:", (dir.path() / "cdrive").c_str());
    const std::string local = File("cdrive/jobs/a.tif");
    CFileStatus stored = StampOf(local);
    // Only the name is changed; size and time are still those of the local file, so no question is
    // due.
    stored.m_szFullName = "C:\\jobs\\a.tif";
    CString name = stored.m_szFullName;
    EXPECT_EQ(Locate(name, &stored), LOCATE_FOUND);
    EXPECT_EQ(name, local.c_str());
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(LocatorTest, AnUnmappedShareWarnsOnceAndTheSearchGoesOn) {
    for (int i = 0; i < 2; ++i) {
        files->CancelFile();
        CString name = "\\\\server\\share\\a.tif";
        EXPECT_EQ(Locate(name, nullptr), LOCATE_NOT_FOUND);
        EXPECT_EQ(name, "\\\\server\\share\\a.tif");
    }
    // Two searches give one warning but two file dialogs: the share is reported once, yet each
    // search still goes on to the operator.
    ASSERT_EQ(recorder.AskedCount(), 1u);
    EXPECT_EQ(recorder.Asked()[0].helpId, 16396u);
    EXPECT_NE(recorder.Asked()[0].text.Find("\\\\server\\share\\a.tif"), -1);
    ASSERT_EQ(files->Requests().size(), 2u);
    // The dialog is offered the bare file name, cut from a path with backslashes.
    EXPECT_EQ(files->Requests()[0].file.fileName, "a.tif");
    EXPECT_EQ(files->Requests()[0].file.title, "Where is a.tif?");
    EXPECT_TRUE(files->Requests()[0].file.flags & OFN_FILEMUSTEXIST);
}

TEST_F(LocatorTest, ImageFoldersAskAndLookFurtherToTheNextFolder) {
    const std::string first = File("one/a.tif");
    const std::string second = File("two/a.tif");
    settings.PutIndexedEntry(IniImageFolder, 1, (dir.path() / "one").c_str());
    settings.PutIndexedEntry(IniImageFolder, 2, (dir.path() / "two").c_str());
    // The stored size is 11 and both files have 10 bytes, so the file in either folder leads to a
    // question. The stored path does not exist, which sends the search to the folders.
    CFileStatus stored = OlderStamp(first);
    stored.m_szFullName = "/gone/a.tif";
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_NE(w.GetDlgItem(IDC_FOUND_FOLDER)->GetWindowText().Find("one"), -1);
        Press(w, IDC_LOCATE_LOOK_FURTHER);
    });
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_EQ(w.GetWindowText(), "Where is a.tif?");
        EXPECT_NE(w.GetDlgItem(IDC_FOUND_FOLDER)->GetWindowText().Find("two"), -1);
        Press(w, IDOK);
    });
    CString name = stored.m_szFullName;
    EXPECT_EQ(Locate(name, &stored), LOCATE_FOUND);
    EXPECT_EQ(name, second.c_str());
    // The accepted folder moves to the front and is not entered twice.
    EXPECT_EQ(GetImageFolderList().front(), (dir.path() / "two").c_str());
    EXPECT_EQ(GetImageFolderList().size(), 2u);

    // The same stored file again: the relocation answers.
    name = stored.m_szFullName;
    EXPECT_EQ(Locate(name, &stored), LOCATE_FOUND);
    EXPECT_EQ(name, second.c_str());

    // Ask no more in a folder question ends the search.
    CFileStatus another = stored;
    // Another time makes this a different stamp, so the relocation just remembered does not match
    // and the folders are searched again.
    another.m_mtime += 10;
    AnswerNext(IDC_LOCATE_SKIP_ALL);
    name = another.m_szFullName;
    EXPECT_EQ(Locate(name, &another), LOCATE_STOP);
    EXPECT_TRUE(files->Requests().empty());
}

TEST_F(LocatorTest, TheOperatorPicksAFileWithALongPathOrCancels) {
    // Eight pieces of 38 characters give 304, well past the classic Windows path limit of 260,
    // while each folder name stays short enough for the file system.
    std::string relative;
    while (relative.size() < 300) relative += "a-rather-long-folder-name-for-posters/";
    const std::string picked = File(relative + "poster.tif");
    ASSERT_GT(picked.size(), 300u);

    files->AnswerFile({picked.c_str()});
    CString name = "/nowhere/poster.tif";
    EXPECT_EQ(Locate(name, nullptr), LOCATE_FOUND);
    EXPECT_EQ(name, picked.c_str());
    // The folder of a picked file joins the image folders, at the front.
    EXPECT_EQ(GetImageFolderList().front(), std::filesystem::path(picked).parent_path().c_str());
    // Remembered under the default stamp of the name.
    name = "/nowhere/poster.tif";
    EXPECT_EQ(Locate(name, nullptr), LOCATE_FOUND);
    EXPECT_EQ(name, picked.c_str());
    // Still one request: the second search was answered from memory, without the dialog.
    EXPECT_EQ(files->Requests().size(), 1u);

    files->CancelFile();
    name = "/nowhere/other.tif";
    // The remembered folder holds only poster.tif, so the operator is asked again; after a cancel
    // the name must be left as it was.
    EXPECT_EQ(Locate(name, nullptr), LOCATE_NOT_FOUND);
    EXPECT_EQ(name, "/nowhere/other.tif");
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

}  // namespace
