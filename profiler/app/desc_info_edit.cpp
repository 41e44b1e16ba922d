/*
 * Fills the edit with the description from a stored document's header, loaded into a temporary
 * document.
 */
#include "profiler/app/desc_info_edit.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "profiler/engine/desc_doc.h"

bool LoadDescHeader(const char* path, CDescDoc& doc) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        doc.SerializeHeader(ar);
        ar.Close();
    } catch (const CException&) {
        return false;
    }
    return true;
}

void CDescInfoEdit::ShowFileInfo(const char* pathNoExtension) {
    if (!IsWindow()) return;
    // Typed text is kept, but an edit the operator has emptied is filled again.
    if (GetModify() && !GetWindowText().IsEmpty()) return;
    CString text;
    if (pathNoExtension && *pathNoExtension) {
        CDescDoc header;
        const CString path = CString(pathNoExtension) + m_extension;
        // When the header cannot be read, text stays empty and clears the previous description.
        if (LoadDescHeader(path, header)) text = header.GetDescription();
    }
    SetWindowText(text);
}
