// CProfileInfoText: shows the description of the ICC profile chosen in a linked file list; the
// dialogs of both programs use it.
#pragma once

#include "platform/ui/file_info_text.h"

class CProfileInfoText : public CFileInfoText {
public:
    void SetFile(const char* path) override;
};
