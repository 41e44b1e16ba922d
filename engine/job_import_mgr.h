// CJobImportMgr: the application's importer registry. It adds what belongs to PostScript and PDF, which
// no plug-in reads: their descriptions and their entries in the open-image filter. The filter is in the
// framework's form ("description (patterns)|patterns|...|", patterns separated by ";"); FilterToQt turns
// it into the form of Qt's file dialogs.
#pragma once

#include "platform/image/imp_lib_mgr.h"

#include <functional>

// Strings of the language resources used here: 20519 the entry for all importable files (a description
// only), 20520 and 20576 whole filter entries for PostScript and PDF, 20533 the whole entry for all files.
enum : unsigned { IDS_FILTER_ALL_IMAGES = 20519, IDS_FILTER_POSTSCRIPT = 20520, IDS_FILTER_PDF = 20576, IDS_FILTER_ALL_FILES = 20533 };

class CJobImportMgr : public CImpLibMgr {
public:
    using StringLoader = std::function<CString(unsigned id)>;

    // settings: the user settings object; strings: the language resources' strings by id.
    CJobImportMgr(CIniFile* settings, StringLoader strings);

    const CString& GetOpenFilter() const { return m_openFilter; }
    // Identifies a file: the result of FindImporter; text gets the importer's description, or the
    // PostScript or PDF description for those types.
    int IdentifyFile(const char* path, CImpLib** importer, CString* text, int* type);
    // What kind of file it is, for the information page; empty when unknown.
    CString GetTypeDescription(const char* path);

private:
    const CString& PostScriptDescription();
    const CString& PdfDescription();

    StringLoader m_strings;
    CString m_openFilter;
    CString m_psDescription;
    CString m_pdfDescription;
};

// "Text (*.a;*.b)|*.a;*.b|All (*.*)|*.*||" -> "Text (*.a *.b);;All (*)".
CString FilterToQt(const char* filter);
