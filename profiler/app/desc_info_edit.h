// CDescInfoEdit: the edit beside a list of stored profiler documents that shows the description of
// the chosen one, unless the operator has typed a description of their own.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/file_info_text.h"

class CDescDoc;

class CDescInfoEdit : public CFileInfoText {
public:
    void SetExtension(const char* extension) { m_extension = extension; }
    const CString& GetExtension() const { return m_extension; }
    void ShowFileInfo(const char* pathNoExtension) override;

private:
    CString m_extension;
};

// Reads only the header (name, description, sizes) of a stored document; false for a file that is
// missing or does not start with a sound header.
bool LoadDescHeader(const char* path, CDescDoc& doc);
