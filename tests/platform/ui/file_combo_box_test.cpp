// The file list and its buddy: what is listed, the none entry, paths of entries, and a refill that
// keeps the choice.
#include "platform/ui/file_combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_info_text.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/temp_dir.h"

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

namespace {

// Tests a combo box that lists the files matching a mask, together with the text field that
// follows its choice. SetUp fills a temporary folder, creates the dialog and then attaches both
// objects to its controls, which must exist by then. Options are set before SetFileMask, since
// that call fills the list. Entries and InfoText read the Qt widgets directly, so the tests see
// what a user would see.
class FileComboBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {"b.icm", "A.ICM", "c.icm", "notes.txt"}) WriteWholeFile(dir.file(name), "x");
        // A folder whose name fits the mask shows what FCB_FILESONLY leaves out.
        std::filesystem::create_directories(dir.path() / "d.icm");
        ASSERT_TRUE(dialog.Create(161u)) << dialog.GetCreateError().c_str();
        ASSERT_TRUE(list.SubclassDlgItem(1071, &dialog));
        ASSERT_TRUE(info.SubclassDlgItem(1031, &dialog));
    }
    QComboBox* Combo() const { return qobject_cast<QComboBox*>(list.GetSafeHwnd()); }
    QStringList Entries() const {
        QStringList names;
        for (int i = 0; i < Combo()->count(); ++i) names << Combo()->itemText(i);
        return names;
    }
    void Choose(int index) {
        Combo()->setCurrentIndex(index);
        // Qt emits activated just for a choice by the user, not for setCurrentIndex, so it is
        // raised by hand. The direct connection finishes the handlers before Choose returns.
        QMetaObject::invokeMethod(Combo(), "activated", Qt::DirectConnection, Q_ARG(int, index));
    }
    QString InfoText() const { return qobject_cast<QLineEdit*>(info.GetSafeHwnd())->text(); }

    TempDir dir;
    // Declared before list and info, so it is destroyed after the two objects attached to its
    // controls.
    CDialog dialog;
    CFileComboBox list;
    CFileInfoText info;
};

TEST_F(FileComboBoxTest, FlagsDecideWhatIsListedAndHow) {
    // Without FCB_NOCASE the mask "*.icm" misses "A.ICM"; without FCB_FILESONLY the folder "d.icm"
    // is listed too.
    struct Case {
        DWORD flags;
        bool showExtension;
        QStringList entries;
    } cases[] = {
        {FCB_SORTED | FCB_FILESONLY | FCB_NOCASE, true, {"A.ICM", "b.icm", "c.icm"}},
        {FCB_SORTED | FCB_FILESONLY, true, {"b.icm", "c.icm"}},
        {FCB_SORTED | FCB_NOCASE, true, {"A.ICM", "b.icm", "c.icm", "d.icm"}},
        {FCB_SORTED | FCB_FILESONLY | FCB_NOCASE, false, {"A", "b", "c"}},
    };
    for (const Case& c : cases) {
        CFileComboBox other;
        ASSERT_TRUE(other.SubclassDlgItem(1072, &dialog));
        if (!c.showExtension) other.ShowNoExtension();
        other.SetFileMask(dir.path().string().c_str(), "*.icm", c.flags);
        QStringList names;
        auto* combo = qobject_cast<QComboBox*>(other.GetSafeHwnd());
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
        // Sorting here leaves the order of the list out of this comparison.
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, c.entries) << c.flags << c.showExtension;
        // Releases the control so that the next case can attach a new object to it.
        other.Detach();
    }
}

TEST_F(FileComboBoxTest, NoneEntryBuddyAndRefill) {
    list.AddNoneEntry(1100);
    list.ShowNoExtension();
    list.SetBuddy(&info);
    list.SetFileMask((dir.path() / "*.icm").string().c_str(), FCB_SORTED | FCB_FILESONLY | FCB_NOCASE);
    EXPECT_EQ(Entries(), (QStringList{"Print settings", "A", "b", "c"}));
    EXPECT_EQ(Combo()->currentIndex(), 0);  // a fill selects the first entry unless told not to
    // The none entry stands for no file, so its path is empty.
    EXPECT_EQ(list.GetSelectedPath(), CString());

    // The none entry takes index 0, which puts "b" at 2.
    Choose(2);
    EXPECT_EQ(std::string(list.GetSelectedPath().c_str()), dir.file("b.icm"));
    EXPECT_EQ(InfoText(), "b");
    Choose(0);
    EXPECT_EQ(InfoText(), "");
    // Folder and extension come from the mask, so "x" becomes "x.icm" in the test folder.
    EXPECT_EQ(std::string(list.BuildPathName("x").c_str()), dir.file("x.icm"));

    // A refill keeps the chosen file while it exists.
    Choose(3);
    // The new file sorts ahead of "c" and moves it from index 3 to 4, so the choice has to be
    // found again by file, not by position.
    WriteWholeFile(dir.file("a0.icm"), "x");
    // Fill counts files without the none entry: A, a0, b and c.
    EXPECT_EQ(list.Fill(), 4);
    EXPECT_EQ(Combo()->currentText(), "c");
    std::filesystem::remove(dir.file("c.icm"));
    // With the chosen file gone, a refill would otherwise fall back to the first entry; now
    // nothing is selected and the index is -1.
    list.NoInitialSelectNone();
    EXPECT_EQ(list.Fill(), 3);
    EXPECT_EQ(Combo()->currentIndex(), -1);
    // A folder that does not exist gives an empty file list, and the none entry stays.
    list.SetFileMask(dir.file("missing/*.icm").c_str(), FCB_FILESONLY);
    EXPECT_EQ(Entries(), (QStringList{"Print settings"}));
}

}  // namespace
