/*
 * Passes each choice to ChooseItemPart with the sub-images fetched for that call and the main
 * window as parent; one static hook object serves all callers.
 */
#include "app/item_choice_binding.h"

#include "app/sub_images.h"
#include "dialogs/item_choice_dlg.h"
#include "platform/ui/win_app.h"

namespace {

class CItemChoiceDialogHook : public IItemChoice {
public:
    BOOL Choose(CAbstImg& image, int kind, int& index, CAbstImg*& chosen) override {
        return ChooseItemPart(image, GetSubImages(image), kind, index, chosen, AfxGetMainWnd());
    }
};

}  // namespace

IItemChoice* GetItemChoiceDialog() {
    static CItemChoiceDialogHook hook;
    return &hook;
}
