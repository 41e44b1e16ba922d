// Set-up of the job document and edit command tests: the program's strings, a settings folder of the
// test's own, scripted message boxes, new jobs of 1000 x 600 pixels at 100 dpi without marks, and
// counted images that must all be freed when the test ends.
#pragma once

#include "app/job_doc.h"
#include "app/job_doc_services.h"
#include "engine/abst_img.h"
#include "platform/base/message_service.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/modal_script.h"
#include "tests/engine/placed_fixtures.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class JobDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        CJobDoc::SetNewJobDefaults(CSize(1000, 600), 100.0);
        recorder.AcknowledgeOkBoxes(true);
        AfxClearModalScripts();
        m_live = CountedImg::s_live;
    }
    void TearDown() override {
        doc.reset();
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        CAbstImg::SetImageEventCallback(nullptr);
        SetJobDocServices({});
        EXPECT_EQ(CountedImg::s_live, m_live) << "images left behind or freed twice";
    }

    CJobDoc& Doc() {
        if (!doc) {
            doc = std::make_unique<CJobDoc>();
            doc->m_bAutoDelete = FALSE;
        }
        return *doc;
    }
    CJobLayout& Layout() { return Doc().GetLayout(); }

    // An item placed (forced) on sheet with its top-left corner at (x, y); it becomes current.
    CPlacedImg* Put(int sheet, int x, int y, int cx, int cy, const char* name = "img") {
        CPlacedImg* item = NewPlaced(x, y, cx, cy, name);
        Doc().AddItems(CSelection(item, sheet));
        return item;
    }
    // Every placed item of the job, sheet by sheet.
    std::vector<CPlacedImg*> Items() {
        std::vector<CPlacedImg*> all;
        for (int i = 0; i < Layout().GetSheetCount(); ++i)
            for (CPlacedImg* item : *Layout().GetSheet(i)) all.push_back(item);
        return all;
    }
    int SheetOf(const CPlacedImg* item) {
        for (int i = 0; i < Layout().GetSheetCount(); ++i)
            if (Layout().GetSheet(i)->Find(item)) return i;
        return -1;
    }

    ScopedConfigHome home;
    CMessageRecorder recorder;
    std::unique_ptr<CJobDoc> doc;

private:
    CScopedMessageService m_service{recorder};
    int m_live = 0;
};

// The text and state an update handler gave a menu item.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    void SetText(const char* text) override { this->text = text; }
    BOOL enabled = FALSE;
    std::string text;
};

inline RecordingCmdUI UpdateOf(CCmdTarget& target, UINT id) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
}
