/*
 * Keeps two process-wide pointers, a lister function and a choice dialog, both null until set and
 * neither deleted here. GetSubImages answers with an empty list while no lister is set.
 */
#include "app/sub_images.h"

namespace {
SubImageLister g_lister = nullptr;
IItemChoice* g_choice = nullptr;
}  // namespace

void SetSubImageLister(SubImageLister lister) { g_lister = lister; }
std::vector<CAbstImg*> GetSubImages(CAbstImg& image) { return g_lister ? g_lister(image) : std::vector<CAbstImg*>(); }

IItemChoice* SetItemChoice(IItemChoice* choice) {
    IItemChoice* previous = g_choice;
    g_choice = choice;
    return previous;
}
IItemChoice* GetItemChoice() { return g_choice; }
