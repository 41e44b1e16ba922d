/*
 * Loads and saves one colour adaptation as a tag file of its own: each direction opens the file,
 * lets the adaptation read or write its chunk, then closes it and reports the error through
 * Finish.
 */
#include "platform/image/color_adapt_file.h"

#include "platform/base/tag_file.h"
#include "platform/image/color_adapt.h"

namespace {

// Closes the file; a save that failed is never completed.
BOOL Finish(CTagFile& file, BOOL ok, int* error) {
    // Set before Close, so that the file is closed as failed even when the chunk code left no
    // error.
    if (!ok && !file.Error()) file.SetError(TAGFILE_ERR_FORMAT);
    const BOOL closed = file.Close() ? TRUE : FALSE;
    if (error) *error = file.Error();
    return ok && closed;
}

}  // namespace

BOOL LoadColorAdaptFile(const char* path, CColorAdapt* adapt, int* error) {
    CTagFile file;
    if (!file.OpenForLoad(path, COLORADAPT_FILE_TYPE, COLORADAPT_FILE_VERSION)) {
        if (error) *error = file.Error();
        return FALSE;
    }
    CColorAdapt loaded;
    const BOOL ok = loaded.Load(file) != 0;
    // A failed close also counts as a failed load, so *adapt is not assigned before this point.
    if (!Finish(file, ok, error)) return FALSE;
    *adapt = loaded;
    return TRUE;
}

BOOL SaveColorAdaptFile(const char* path, const CColorAdapt& adapt, int* error) {
    CTagFile file(CTagFile::modeAtomic);
    if (!file.OpenForSave(path, COLORADAPT_FILE_TYPE, COLORADAPT_FILE_VERSION)) {
        if (error) *error = file.Error();
        return FALSE;
    }
    const BOOL ok = adapt.Save(file) != 0;
    return Finish(file, ok, error);
}
