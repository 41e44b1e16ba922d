/*
 * Checks the media records kept in the Sec_MediaRecords section of the settings.
 * InitializeDescRecord binds the store to a settings manager and settles the default name;
 * PutDescRecord, GetDescRecord and DescRecordToDesc then work on that bound manager without being
 * given it. The binding is shared state that outlasts a test, so the fixture undoes it each time.
 */
#include "platform/media/media_store.h"

#include <gtest/gtest.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "tests/support/temp_dir.h"

namespace {

class MediaStoreTest : public ::testing::Test {
protected:
    void TearDown() override {
        CString none = "x";
        // The bound manager is a member of this fixture and is about to be destroyed, so the store
        // is unbound first.
        InitializeDescRecord(nullptr, none, nullptr);
    }
    TempDir dir;
    CIniFile main{dir.file("Orva.ini").c_str()};
    // The user settings fall back to main, so main has to be declared before them.
    CUserSettingsMgr user{dir.file("QvUser.ini").c_str(), &main};
};

TEST_F(MediaStoreTest, RecordsRoundTripThroughTheSettingsAndGiveTheirDescription) {
    CString name = "Photo Gloss 260";
    ASSERT_TRUE(InitializeDescRecord(&user, name, "ignored"));
    EXPECT_EQ(name, "Photo Gloss 260");  // a name is kept; nothing is created for it
    EXPECT_FALSE(GetDescRecord(name, nullptr));

    ASSERT_TRUE(PutDescRecord({"Photo Gloss 260", 280}));
    // The name holds characters that have a meaning in an ini file and must still come back
    // unchanged.
    ASSERT_TRUE(PutDescRecord({"Matt=Paper [A]", 0}));
    CDescRecord record;
    ASSERT_TRUE(GetDescRecord("photo gloss 260", &record));
    EXPECT_EQ(record.name, "Photo Gloss 260");
    EXPECT_EQ(record.inkLimit, 280);
    // A limit of 280 is added after a bar, a limit of 0 is left out together with the bar, and an
    // unknown name comes back as it is.
    EXPECT_EQ(DescRecordToDesc("Photo Gloss 260"), "Photo Gloss 260|280");
    EXPECT_EQ(DescRecordToDesc("Matt=Paper [A]"), "Matt=Paper [A]");
    EXPECT_EQ(DescRecordToDesc("Unknown"), "Unknown");

    // Another store over the same file sees them; replacing keeps one record.
    ASSERT_TRUE(PutDescRecord({"PHOTO GLOSS 260", 300}));
    CUserSettingsMgr again(dir.file("QvUser.ini").c_str(), &main);
    CString kept = "x";
    ASSERT_TRUE(InitializeDescRecord(&again, kept, nullptr));
    ASSERT_TRUE(GetDescRecord("Photo Gloss 260", &record));
    EXPECT_EQ(record.inkLimit, 300);
    // Names are compared without regard to case, so the record in capitals replaced the first one:
    // two keys, not three.
    EXPECT_EQ(again.SectionKeys(Sec_MediaRecords).size(), 2u);

    // Records of the installation are seen through the user settings; a bad ink limit is none.
    main.PutString(Sec_MediaRecords, "Canvas", "abc");
    ASSERT_TRUE(GetDescRecord("Canvas", &record));
    EXPECT_EQ(record.inkLimit, 0);
}

TEST_F(MediaStoreTest, AnEmptyNameBecomesADefaultRecordOnlyOnce) {
    CString name;
    // An empty name is filled in with the trimmed default, and a record with no ink limit is
    // created for it.
    ASSERT_TRUE(InitializeDescRecord(&user, name, "  Matt 180 "));
    EXPECT_EQ(name, "Matt 180");
    CDescRecord record;
    ASSERT_TRUE(GetDescRecord("Matt 180", &record));
    EXPECT_EQ(record.inkLimit, 0);

    // An existing record of the default name is kept as it is.
    ASSERT_TRUE(PutDescRecord({"Matt 180", 250}));
    CString again;
    ASSERT_TRUE(InitializeDescRecord(&user, again, "Matt 180"));
    // Creating the default again without looking would have put the limit back to 0.
    ASSERT_TRUE(GetDescRecord("Matt 180", &record));
    EXPECT_EQ(record.inkLimit, 250);
}

TEST_F(MediaStoreTest, RefusesNamesARecordCannotHaveAndAnUnboundStore) {
    // The bar separates the name from the ink limit in a description, so a name cannot contain
    // one.
    for (const char* bad : {"", "A|B", "Line\nBreak", "Tab\tIn"}) {
        CString name;
        EXPECT_FALSE(InitializeDescRecord(&user, name, bad)) << bad;
        EXPECT_FALSE(PutDescRecord({bad, 0})) << bad;
    }
    // Only a default name is trimmed.
    for (const char* padded : {" Lead", "Trail "}) EXPECT_FALSE(PutDescRecord({padded, 0})) << padded;
    EXPECT_FALSE(PutDescRecord({"Negative", -1}));
    EXPECT_TRUE(user.SectionKeys(Sec_MediaRecords).empty());

    CString name;
    // Passing null unbinds the store. Reading and writing then fail, while DescRecordToDesc still
    // returns the name it was given.
    EXPECT_FALSE(InitializeDescRecord(nullptr, name, "Matt"));
    EXPECT_FALSE(GetDescRecord("Matt", nullptr));
    EXPECT_FALSE(PutDescRecord({"Matt", 0}));
    EXPECT_EQ(DescRecordToDesc("Matt"), "Matt");
}

TEST_F(MediaStoreTest, AStoreThatCannotBeWrittenCreatesNothing) {
    CUserSettingsMgr folder(dir.path().string().c_str(), &main);  // a folder: every write fails
    CString name;
    EXPECT_FALSE(InitializeDescRecord(&folder, name, "Matt"));
    // The failed write must not leave a record that exists in memory only.
    EXPECT_FALSE(GetDescRecord("Matt", nullptr));
}

}  // namespace
