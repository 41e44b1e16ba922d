/*
 * Shows a density file's description, or nothing when the file cannot be loaded.
 */
#include "dialogs/desc_header_text.h"

#include "platform/density/density_doc.h"

void CDescHeaderText::SetFile(const char* path) {
    CDensityDoc doc;
    SetWindowText(path && *path && doc.LoadHeader(path) ? doc.GetDescription().c_str() : "");
}
