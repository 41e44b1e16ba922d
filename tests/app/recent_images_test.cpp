// The four recent images: their order and what the settings keep of them.
#include "app/recent_images.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Slots(const CRecentImages& images) {
    std::vector<std::string> out;
    for (int i = 0; i < CRecentImages::kCount; ++i) out.push_back(images.Get(i).str());
    return out;
}

}  // namespace

TEST(RecentImages, NewestFirstWithoutRepeats) {
    CRecentImages images;
    for (const char* path : {"/a.tif", "/b.tif", "/c.tif", "/d.tif"}) images.Add(path);
    EXPECT_EQ(Slots(images), (std::vector<std::string>{"/d.tif", "/c.tif", "/b.tif", "/a.tif"}));

    struct Step {
        const char* added;
        std::vector<std::string> after;
    } steps[] = {
        {"/d.tif", {"/d.tif", "/c.tif", "/b.tif", "/a.tif"}},   // already first: no change
        {"/b.tif", {"/b.tif", "/d.tif", "/c.tif", "/a.tif"}},   // moves up, the rest keep their order
        {"/a.tif", {"/a.tif", "/b.tif", "/d.tif", "/c.tif"}},   // the fourth slot is not searched but overwritten
        {"/e.tif", {"/e.tif", "/a.tif", "/b.tif", "/d.tif"}},   // a fifth drops the oldest
        {"/E.tif", {"/E.tif", "/e.tif", "/a.tif", "/b.tif"}},   // names compare with case
    };
    for (const Step& step : steps) {
        images.Add(step.added);
        EXPECT_EQ(Slots(images), step.after) << step.added;
    }
}

TEST(RecentImages, SettingsKeepTheListUpToTheFirstGap) {
    TempDir dir;
    CIniFile settings(dir.file("user.ini").c_str());
    CRecentImages images;
    images.Add("/x/one.tif");
    images.Add("/x/two.tif");
    images.Save(settings);
    EXPECT_EQ(settings.GetIndexedEntry(IniRecentImage, 1), "/x/two.tif");
    EXPECT_EQ(settings.GetIndexedEntry(IniRecentImage, 2), "/x/one.tif");
    EXPECT_EQ(settings.GetIndexedEntry(IniRecentImage, 3), "");

    CRecentImages loaded;
    loaded.Load(settings);
    EXPECT_EQ(Slots(loaded), Slots(images));
    EXPECT_EQ(loaded.GetCount(), 2);
}
