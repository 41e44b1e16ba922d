// The parts of an image that a colour command may apply to (the embedded images of a PostScript
// document), and the item choice dialog that picks one. The image classes and the dialog register
// themselves; without a lister an image has no parts, without a dialog nothing can be chosen.
#pragma once

#include "platform/base/win_types.h"

#include <vector>

class CAbstImg;

using SubImageLister = std::vector<CAbstImg*> (*)(CAbstImg& image);
void SetSubImageLister(SubImageLister lister);
std::vector<CAbstImg*> GetSubImages(CAbstImg& image);

class IItemChoice {
public:
    virtual ~IItemChoice() = default;
    // Shows the choice for the image and kind with index preselected (-1: the document entry).
    // TRUE on OK with the chosen part and its index (null and -1 for the document entry).
    virtual BOOL Choose(CAbstImg& image, int kind, int& index, CAbstImg*& chosen) = 0;
};
// Returns the previous one; null removes it.
IItemChoice* SetItemChoice(IItemChoice* choice);
IItemChoice* GetItemChoice();
