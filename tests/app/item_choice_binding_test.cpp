// A colour command asks for the part of a PostScript image through the item choice dialog: the part
// chosen comes back with its index, and offered again that index preselects the same entry.
#include "app/item_choice_binding.h"

#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include "app/items_apply_cmd.h"
#include "app/sub_images.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/shell_dialog_ids.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/program_bundle.h"

namespace {

// A fake document holds one PostScript item, and a lister function supplies the parts the dialog
// offers for it. The command's ChooseSubImage opens the dialog, a queued script picks a row, and
// the choice returns through the image pointer and the index. The same index variable goes into
// the second call, which is how the earlier choice gets preselected.
class PartImage : public CountedImg {
public:
    PartImage(int model, const char* name) : CountedImg(CSize(10, 10), name), m_model(model) {}
    int GetColorModel() const override { return m_model; }

private:
    int m_model;
};

// The lister is registered as a plain function pointer and cannot capture anything, so the parts
// reach it through this global.
std::vector<CAbstImg*> g_parts;
std::vector<CAbstImg*> ListParts(CAbstImg&) { return g_parts; }

class PartCmd : public CItemsApplyCmd {
public:
    explicit PartCmd(CCommandDoc* doc) : CItemsApplyCmd(doc, 0) {}
    void Apply() override {}
    using CItemsApplyCmd::ChooseSubImage;
};

QListWidget* List(CWnd& w) { return qobject_cast<QListWidget*>(w.GetDlgItemWidget(IDC_ITEM_CHOICE_LIST)); }
void Ok(CWnd& w) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(IDOK))->click(); }

TEST(ItemChoiceBinding, TheChosenPartComesBackAndIsPreselectedNextTime) {
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    PartImage photo(IMG_MODEL_RGB, "photo.tif"), logo(IMG_MODEL_CMYK, "logo.eps");
    g_parts = {&photo, &logo};
    SetSubImageLister(&ListParts);
    IItemChoice* previous = SetItemChoice(GetItemChoiceDialog());

    FakeDoc doc;
    CPlacedImg* item = new CPlacedImg(std::make_unique<PartImage>(IMG_MODEL_CMYK, "doc.ps"), nullptr);
    doc.items.push_back(item);
    doc.current = CSelection(item, 0);
    PartCmd cmd(&doc);

    CAbstImg* chosen = nullptr;
    int index = -1;
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_EQ(List(w)->currentRow(), 0);  // "PostScript"
        List(w)->setCurrentRow(2);
        Ok(w);
    });
    ASSERT_TRUE(cmd.ChooseSubImage(SUBIMG_RGB_CMYK, &chosen, &index));
    EXPECT_EQ(chosen, &logo);
    // Row 0 is the whole image, so a part's index is its row less one: row 2 gives index 1, the
    // logo.
    EXPECT_EQ(index, 1);
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_EQ(List(w)->currentRow(), 2);
        List(w)->setCurrentRow(0);
        Ok(w);
    });
    ASSERT_TRUE(cmd.ChooseSubImage(SUBIMG_RGB_CMYK, &chosen, &index));
    // Row 0 stands for no part: a null image and index -1, with the call still succeeding.
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(index, -1);

    // The dialog and lister are global settings and g_parts points at locals, so all three are put
    // back before the test ends.
    SetItemChoice(previous);
    SetSubImageLister(nullptr);
    g_parts.clear();
}

}  // namespace
