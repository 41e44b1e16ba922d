// The commands' item choice hook answered by the item choice dialog: the parts offered are the image's
// sub-images. The program installs it with SetItemChoice at start-up.
#pragma once

class IItemChoice;

IItemChoice* GetItemChoiceDialog();
