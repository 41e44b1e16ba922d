// Shows the description of the density file chosen in a linked file list.
#pragma once

#include "platform/ui/file_info_text.h"

class CDescHeaderText : public CFileInfoText {
public:
    void SetFile(const char* path) override;
};
