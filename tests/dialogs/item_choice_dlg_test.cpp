// The item choice dialog: which parts of a PostScript image each kind offers, what choosing an entry
// gives, and the index given back to the command preselecting the same entry the next time.
#include "dialogs/item_choice_dlg.h"

#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/shell_dialog_ids.h"
#include "tests/engine/memory_img.h"
#include "tests/support/program_bundle.h"

namespace {

// A one-pixel image that stands for the document or for an embedded part. The tests vary its
// colour model, which decides whether it is offered, and its source name, which is the text of a
// part's entry.
class PartImg : public MemoryImg {
public:
    PartImg(int model, const char* name) : MemoryImg(1, 1, 1, {0}), m_model(model), m_sourceName(name) {}
    int GetColorModel() const override { return m_model; }
    CString GetSourceName() const override { return m_sourceName; }

private:
    int m_model;
    CString m_sourceName;
};

// A PostScript document of one colour model with its embedded images.
struct Document {
    // The parts are made first and their addresses collected afterwards, so parts[i] is owned[i].
    // The images live on the heap and stay where they are when the vector grows. The document must
    // outlive the dialog that is given these pointers.
    Document(int model, std::vector<std::pair<int, const char*>> embedded) : image(model, "doc.ps") {
        for (auto& [m, name] : embedded) owned.push_back(std::make_unique<PartImg>(m, name));
        for (auto& p : owned) parts.push_back(p.get());
    }
    PartImg image;
    std::vector<std::unique_ptr<PartImg>> owned;
    std::vector<CAbstImg*> parts;
};

class ItemChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    void TearDown() override { AfxClearModalScripts(); }

    static QListWidget* List(CWnd& w) { return qobject_cast<QListWidget*>(w.GetDlgItemWidget(IDC_ITEM_CHOICE_LIST)); }
    static std::vector<std::string> Entries(CWnd& w) {
        std::vector<std::string> texts;
        for (int i = 0; i < List(w)->count(); ++i) texts.push_back(List(w)->item(i)->text().toStdString());
        return texts;
    }
    static void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
};

TEST_F(ItemChoiceTest, EachKindListsTheDocumentAndThePartsThatFit) {
    const std::vector<std::pair<int, const char*>> mixed = {
        {IMG_MODEL_RGB, "photo.tif"}, {IMG_MODEL_CMYK, "logo.eps"}, {IMG_MODEL_BLACK, "text.tif"}, {IMG_MODEL_LAB, "lab.tif"}};
    // The document has its own entry, PostScript, only if its own model fits the kind. A CMYK
    // document is therefore missing under ITEMCHOICE_RGB while an RGB one is listed first. Black
    // and Lab parts appear under ITEMCHOICE_ALL alone.
    struct Case {
        int model, kind;
        std::vector<std::string> entries;
    } cases[] = {
        {IMG_MODEL_CMYK, ITEMCHOICE_ALL, {"PostScript", "photo.tif", "logo.eps", "text.tif", "lab.tif"}},
        {IMG_MODEL_CMYK, ITEMCHOICE_RGB, {"photo.tif"}},
        {IMG_MODEL_RGB, ITEMCHOICE_RGB, {"PostScript", "photo.tif"}},
        {IMG_MODEL_CMYK, ITEMCHOICE_RGB_CMYK, {"PostScript", "photo.tif", "logo.eps"}},
    };
    for (const Case& c : cases) {
        Document doc(c.model, mixed);
        CItemChoiceDlg dlg(&doc.image, doc.parts, c.kind);
        // Created without a modal loop, so the controls can be read directly and no script is
        // needed.
        ASSERT_TRUE(dlg.Create(IDD_ITEM_CHOICE)) << dlg.GetCreateError().c_str();
        EXPECT_EQ(Entries(dlg), c.entries) << "kind " << c.kind << " model " << c.model;
        EXPECT_EQ(dlg.GetCount(), int(c.entries.size()));
        // The first entry is selected and OK can be pressed.
        EXPECT_EQ(List(dlg)->currentRow(), 0);
        EXPECT_TRUE(dlg.GetDlgItemWidget(IDOK)->isEnabled());
        dlg.DestroyWindow();
    }
}

TEST_F(ItemChoiceTest, NothingToChooseLeavesOnlyCancel) {
    // Neither the CMYK document nor its two parts fit the RGB kind, so the list stays empty. With
    // OK disabled, the focus has to go to Cancel for the keyboard to have a target.
    Document doc(IMG_MODEL_CMYK, {{IMG_MODEL_CMYK, "logo.eps"}, {IMG_MODEL_BLACK, "text.tif"}});
    CItemChoiceDlg dlg(&doc.image, doc.parts, ITEMCHOICE_RGB);
    ASSERT_TRUE(dlg.Create(IDD_ITEM_CHOICE));
    EXPECT_EQ(List(dlg)->count(), 0);
    EXPECT_FALSE(dlg.GetDlgItemWidget(IDOK)->isEnabled());
    EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), dlg.GetDlgItemWidget(IDCANCEL));
    dlg.DestroyWindow();
}

TEST_F(ItemChoiceTest, ChoosingAnEntryGivesItsPartIndexAndName) {
    Document doc(IMG_MODEL_CMYK, {{IMG_MODEL_BLACK, "text.tif"}, {IMG_MODEL_RGB, "photo.tif"}, {IMG_MODEL_CMYK, "logo.eps"}});
    CItemChoiceDlg dlg(&doc.image, doc.parts, ITEMCHOICE_RGB_CMYK);
    ASSERT_TRUE(dlg.Create(IDD_ITEM_CHOICE));
    // The black text.tif is not offered, so the rows are PostScript, photo.tif and logo.eps. Row 2
    // is parts[2], but its index is 1, because the index counts the listed parts from 0 and leaves
    // out the document entry. The members follow the selection without OK.
    List(dlg)->setCurrentRow(2);
    EXPECT_EQ(dlg.m_pChosenPart, doc.parts[2]);
    EXPECT_EQ(dlg.m_nChosenIndex, 1);
    EXPECT_EQ(dlg.m_strChosenName, "logo.eps");
    List(dlg)->setCurrentRow(0);
    // The document entry is told apart by a null part and index -1; a caller must not use that
    // index on a list of parts.
    EXPECT_EQ(dlg.m_pChosenPart, nullptr);
    EXPECT_EQ(dlg.m_nChosenIndex, -1);
    EXPECT_EQ(dlg.m_strChosenName, "PostScript");
    dlg.DestroyWindow();
}

TEST_F(ItemChoiceTest, TheChosenIndexPreselectsTheSameEntryNextTime) {
    Document doc(IMG_MODEL_CMYK, {{IMG_MODEL_RGB, "photo.tif"}, {IMG_MODEL_CMYK, "logo.eps"}});
    // The operator picks the second part by double click.
    int index = -1;
    CAbstImg* chosen = nullptr;
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(List(w)->currentRow(), 0);
        List(w)->setCurrentRow(2);
        // The signal is emitted by hand in place of a mouse double click. It must end the dialog
        // as OK does, since the script presses no button.
        emit List(w)->itemDoubleClicked(List(w)->item(2));
    });
    ASSERT_TRUE(ChooseItemPart(doc.image, doc.parts, ITEMCHOICE_RGB_CMYK, index, chosen));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(chosen, doc.parts[1]);
    // Next time that entry is preselected; OK keeps it.
    AfxQueueModalScript([&](CWnd& w) {
        // Index 1 comes back as row 2, because the document entry takes row 0.
        EXPECT_EQ(List(w)->currentRow(), 2);
        Click(w, IDOK);
    });
    ASSERT_TRUE(ChooseItemPart(doc.image, doc.parts, ITEMCHOICE_RGB_CMYK, index, chosen));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(chosen, doc.parts[1]);
    // Without a document entry the index is the list's own.
    index = 0;
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(List(w)->currentRow(), 0);
        Click(w, IDOK);
    });
    // The CMYK document is not offered here, so photo.tif stands in row 0 and row and index are
    // the same. The index depends on the kind and should be reused only with the kind it came
    // from.
    ASSERT_TRUE(ChooseItemPart(doc.image, doc.parts, ITEMCHOICE_RGB, index, chosen));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(chosen, doc.parts[0]);
    // Cancel gives nothing back.
    AfxQueueModalScript([&](CWnd& w) { Click(w, IDCANCEL); });
    // Cleared first, so that a null afterwards shows that Cancel wrote no part. The index likewise
    // keeps its 0.
    chosen = nullptr;
    EXPECT_FALSE(ChooseItemPart(doc.image, doc.parts, ITEMCHOICE_ALL, index, chosen));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(ItemChoiceTest, APreselectionPastTheLastPartSelectsTheDocumentEntry) {
    Document doc(IMG_MODEL_RGB, {{IMG_MODEL_RGB, "left.tif"}, {IMG_MODEL_RGB, "right.tif"}});
    // The entry after the last part, as a loop over the parts asks for it.
    int index = 2;
    CAbstImg* chosen = doc.parts[0];
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(List(w)->currentRow(), 0);
        EXPECT_TRUE(w.GetDlgItemWidget(IDOK)->isEnabled());
        Click(w, IDOK);
    });
    ASSERT_TRUE(ChooseItemPart(doc.image, doc.parts, ITEMCHOICE_RGB_CMYK, index, chosen));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(chosen, nullptr);
}

}  // namespace
