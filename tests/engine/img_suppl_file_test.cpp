/*
 * Saves supplement lists to a tag file and loads them back against a different owner image. One
 * test makes a real round trip. The others write tags and number chunks by hand, so that they can
 * produce older layouts and damaged lists. The hand-made files follow one order: list head, then
 * for each supplement its tag, base chunk and settings chunk, then the list end.
 */
#include "engine/img_suppl.h"
#include "engine/img_suppl_cut.h"
#include "engine/img_suppl_file.h"
#include "engine/img_suppl_ink_control.h"
#include "engine/img_suppl_note.h"
#include "engine/job_tag_file.h"
#include "engine/print_marks.h"
#include "tests/engine/placed_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Writer = std::function<void(CJobTagFile&)>;

// Uses the same file name on each call, so a second call in one directory replaces the list of the
// first.
std::string Write(const TempDir& dir, const Writer& write) {
    const std::string path = dir.file("suppl.qvj");
    CJobTagFile file;
    EXPECT_TRUE(file.OpenForSave(path.c_str()));
    write(file);
    EXPECT_TRUE(file.Close());
    return path;
}

// The tag file is local, so its error code is copied out before it goes away. A caller needs it to
// tell why the list is null.
std::unique_ptr<CImgSupplList> Load(const std::string& path, CPlacedImg* owner, int* error) {
    CJobTagFile file;
    EXPECT_TRUE(file.OpenForLoad(path.c_str(), nullptr));
    auto list = LoadSupplementList(file, owner);
    *error = file.Error();
    return list;
}

// Values go out as 16 bits, so a negative number is passed as its two's complement: 0xFFFB stands
// for -5.
void U16Chunk(CJobTagFile& f, uint32_t tag, std::initializer_list<uint32_t> values) {
    ChunkWriter w;
    for (uint32_t v : values)
        w.U16(v);
    w.Save(f, tag);
}

// Writes only the head of a list. The caller adds the entries and the end mark, or leaves them out
// to make a damaged file.
void ListStart(CJobTagFile& f) {
    f.Save(CTag(TAG_SUPPLLIST, 0), nullptr);
    f.SavePoint(CPoint(0, 0));
}

TEST(SupplementFile, RoundTripOfAllThreeKinds) {
    TempDir dir;
    CPrintMarks marks;
    marks.cutDistance = -20;
    marks.inkStripLength = 30;
    marks.inkPatchDistance = 4;
    marks.Recalc();
    std::unique_ptr<CPlacedImg> placed(NewPlaced(0, 0, 200, 100, "poster"));
    placed->CreateSupplements(marks, nullptr);
    const CImgSupplList& saved = *placed->GetSupplements();
    ASSERT_EQ(saved.GetCount(), 3);
    const std::string path = Write(dir, [&](CJobTagFile& f) { EXPECT_EQ(SaveSupplementList(f, saved), 16); });

    // This owner is not given the name "poster", so the caption checked below can only come from
    // the file.
    std::unique_ptr<CPlacedImg> owner(NewPlaced(0, 0, 200, 100));
    int error = 0;
    auto loaded = Load(path, owner.get(), &error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->GetCount(), 3);
    EXPECT_EQ(loaded->GetExtents(), saved.GetExtents());
    // Loading must keep the order of the supplements and tie each one to the new owner, not to the
    // image it was saved from.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded->GetAt(i)->GetOwner(), owner.get());
        EXPECT_EQ(loaded->GetAt(i)->GetMargins(), saved.GetAt(i)->GetMargins());
        EXPECT_EQ(loaded->GetAt(i)->GetRuntimeClass(), saved.GetAt(i)->GetRuntimeClass());
    }
    for (const auto& s : *loaded) {
        if (auto* cut = dynamic_cast<CImgSupplCut*>(s.get())) {
            EXPECT_EQ(cut->GetCutLeft(), -20);
            EXPECT_EQ(cut->GetThickness(), 4);
        } else if (auto* note = dynamic_cast<CImgSupplNote*>(s.get())) {
            EXPECT_EQ(CString(note->GetCaption()), "poster");
        } else if (auto* strip = dynamic_cast<CImgSupplInkControl*>(s.get())) {
            EXPECT_EQ(strip->GetPatchLength(), 30);
        }
    }
}

// The old base chunk holds the enabled flag and two margins, each used for two opposite sides: 30,
// 40 gives (30, 40, 30, 40). The three-value cut settings carry no cut distances or inward flag,
// which then read as 0. The seven-value form adds the four distances, the last of them signed.
TEST(SupplementFile, OlderBaseAndCutSettings) {
    TempDir dir;
    const std::string path = Write(dir, [](CJobTagFile& f) {
        ListStart(f);
        f.Save(CTag(TAG_SUPPLCUT, 0), nullptr);
        U16Chunk(f, TAG_SUPPLBASE_OLD, {1, 30, 40});
        U16Chunk(f, TAG_CUTSETTINGS_3, {3, 20, 10});
        f.Save(CTag(TAG_SUPPLCUT, 0), nullptr);
        U16Chunk(f, TAG_SUPPLBASE_OLD, {0, 5, 6});
        U16Chunk(f, TAG_CUTSETTINGS_7, {3, 20, 10, 1, 2, 3, 0xFFFB});
        f.SaveListEnd();
    });
    std::unique_ptr<CPlacedImg> owner(NewPlaced(0, 0, 10, 10));
    int error = 0;
    auto list = Load(path, owner.get(), &error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetAt(0)->GetMargins(), CRect(30, 40, 30, 40));
    EXPECT_EQ(list->GetExtents(), CRect(30, 40, 30, 40));
    auto* first = dynamic_cast<CImgSupplCut*>(list->GetAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLength(), 20);
    EXPECT_EQ(first->GetCutLeft(), 0);
    EXPECT_EQ(first->GetInward(), 0);
    auto* second = dynamic_cast<CImgSupplCut*>(list->GetAt(1));
    EXPECT_EQ(second->IsEnabled(), 0);
    EXPECT_EQ(second->GetCutTop(), 2);
    EXPECT_EQ(second->GetCutBottom(), -5);
}

// Each case must give no list at all, not a partial one, together with the format error.
TEST(SupplementFile, DamagedListsFail) {
    TempDir dir;
    const std::pair<const char*, Writer> cases[] = {
        {"unknown supplement", [](CJobTagFile& f) { ListStart(f); f.SaveCString("x"); }},
        {"no list end", [](CJobTagFile& f) { ListStart(f); }},
        {"short base",
         [](CJobTagFile& f) {
             ListStart(f);
             f.Save(CTag(TAG_SUPPLNOTE, 0), nullptr);
             U16Chunk(f, TAG_SUPPLBASE, {1, 2});
         }},
        {"note without text",
         [](CJobTagFile& f) {
             ListStart(f);
             f.Save(CTag(TAG_SUPPLNOTE, 0), nullptr);
             // The base chunk is complete here, so the failure comes from the text chunk, which
             // has two numbers but no caption.
             U16Chunk(f, TAG_SUPPLBASE_OLD, {1, 0, 20});
             U16Chunk(f, TAG_NOTETEXT, {20, 0});
             f.SaveListEnd();
         }},
        {"strip settings short",
         [](CJobTagFile& f) {
             ListStart(f);
             f.Save(CTag(TAG_SUPPLINKCONTROL, 0), nullptr);
             U16Chunk(f, TAG_SUPPLBASE_OLD, {1, 0, 20});
             U16Chunk(f, TAG_STRIPSETTINGS, {1, 2, 3, 4});
         }},
    };
    // The directory is shared and the file rewritten for each case, while the owner is new each
    // time.
    for (const auto& [what, write] : cases) {
        std::unique_ptr<CPlacedImg> owner(NewPlaced(0, 0, 10, 10));
        int error = 0;
        EXPECT_EQ(Load(Write(dir, write), owner.get(), &error), nullptr) << what;
        EXPECT_EQ(error, TAGFILE_ERR_FORMAT) << what;
    }
}

}  // namespace
