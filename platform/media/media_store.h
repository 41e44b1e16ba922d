// The media record store: the media description records of the installation and the user, kept in
// the settings section "MediaRecords" (docs/formats/media.md). The store is bound to a settings file
// by InitializeDescRecord; every lookup reads the file as it is now.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>

class CIniFile;

struct CDescRecord {
    CString name;
    int inkLimit = 0;  // percent, 0 for none

    // The record's text form: "name|inkLimit", or the name alone without an ink limit.
    CString GetText() const;
};

// A name a record can be stored under: not empty, no blanks at either end, no "|" and no control
// characters.
bool IsValidDescRecordName(const char* name);

// Binds the store to settings (not owned; null unbinds). When name is empty it becomes defaultName,
// and a record of that name without an ink limit is written unless one exists. FALSE when there is
// nothing to bind, the name cannot be a record's or the new record could not be written.
BOOL InitializeDescRecord(CIniFile* settings, CString& name, const char* defaultName);
// The stored record of that name (names ignore ASCII case); record may be null. FALSE when the
// store is unbound or holds no such record.
BOOL GetDescRecord(const char* name, CDescRecord* record);
// Writes the record under its name, replacing one of the same name; FALSE for an unbound store, a
// name that cannot be a record's, a negative ink limit or a failed write.
BOOL PutDescRecord(const CDescRecord& record);
// The names of the stored records (the user's, or the installation's while the user has none); empty
// for an unbound store.
void DescRecordGetMediaList(std::vector<CString>& names);
// The description text of a printer profile made for the medium: the record's text form, or the
// name alone when no such record is stored.
CString DescRecordToDesc(const char* name);
