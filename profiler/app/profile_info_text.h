// CProfileInfoText: shows the description of the ICC profile chosen in a linked file list.
#pragma once

#include "platform/ui/file_info_text.h"

class CProfileInfoText : public CFileInfoText {
public:
    void SetFile(const char* path) override;
};
