// CFileInfoText: an edit that shows something about the file chosen in a linked file list
// (CFileComboBox). Subclasses decide what: a document's description, a profile's description.
#pragma once

#include "platform/ui/button.h"

class CFileInfoText : public CEdit {
public:
    // The full path of the file chosen in the linked list, "" for none; passes it on to
    // ShowFileInfo without its extension.
    virtual void SetFile(const char* path);
    // Shows the file given without its extension; the base shows its name, nothing for "".
    virtual void ShowFileInfo(const char* pathNoExtension);
};
