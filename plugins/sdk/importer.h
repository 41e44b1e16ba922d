/* Importer plug-in interface: how the host's importer layer (CImpLib, CBitimBase) talks to a shared library
 * that reads one kind of image file.
 *
 * A plug-in exports the six entry points below with C linkage. The host loads it, calls impGetVersion and
 * checks the version word (low byte IMP_INTERFACE, value at least 0x100) and that every export resolves
 * before it calls anything else. Nothing is thrown across this boundary: every entry point returns a code.
 *
 * Image flow: impOpen reads the file's header and describes the image; the host then allocates the pixel
 * store and calls impDecode, which writes every row through the sink the host passes; impClose ends it.
 * Pixels are 8 bits per channel, channels interleaved, rows top-down, no padding between pixels.
 * Every record starts with its own size in bytes, set by whoever fills it in first (the host), so that
 * either side can tell an older record from a newer one.
 */
#ifndef CALDERINE_PLUGINS_SDK_IMPORTER_H
#define CALDERINE_PLUGINS_SDK_IMPORTER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define IMP_EXPORT __attribute__((visibility("default")))
#else
#define IMP_EXPORT
#endif

/* Version word: low byte the interface number, high byte the revision. */
#define IMP_INTERFACE 0x04u
#define IMP_VERSION 0x0104u

/* Colour models of a decoded image (the host's colour model codes). */
#define IMP_MODEL_RGB 0     /* R, G, B */
#define IMP_MODEL_CMYK 1    /* C, M, Y, K as ink amounts (0 = no ink), then spot inks */
#define IMP_MODEL_BLACK 2   /* one ink each, 0 = no ink */
#define IMP_MODEL_CYAN 3
#define IMP_MODEL_MAGENTA 4
#define IMP_MODEL_YELLOW 5
#define IMP_MODEL_LAB 6     /* ICC 8-bit Lab: L 0..255 for 0..100, a and b with 128 for 0 */
#define IMP_MODEL_NCOLOR 7  /* n inks, 0 = no ink */

#define IMP_MAX_CHANNELS 32u
#define IMP_TEXT_SIZE 256u
/* Width and height are at most this (they are 32-bit signed values in the host). */
#define IMP_MAX_EXTENT 0x7FFFFFFFu

/* Result codes (the host's image error codes). */
#define IMP_OK 0
#define IMP_ERR_READ 1         /* the file is damaged or truncated */
#define IMP_ERR_UNSUPPORTED 2  /* a variant of the format this importer does not read */
#define IMP_ERR_OPEN 4         /* the file cannot be opened or is not of this importer's type */
#define IMP_ERR_PARMS 5        /* the options block is not accepted */
#define IMP_ERR_ROW 6          /* the host gave no row to write into */
#define IMP_ERR_DISK 7         /* the host has no room for the decoded image (host only) */
#define IMP_ERR_INTERNAL 8     /* anything else that went wrong inside the plug-in */
#define IMP_ERR_NOIMPORTER 9   /* no importer is loaded (host only) */
#define IMP_ERR_MEMORY 11      /* out of memory */
#define IMP_ERR_CANCELLED 14   /* the decoding was cancelled */

/* Library flags. */
#define IMP_LIB_EDIT_PARMS 0x1u  /* the plug-in has options the user can edit */
#define IMP_LIB_FILE_LIST 0x2u   /* the plug-in reads a list of files as one image */

typedef uintptr_t IMPHANDLE;

typedef struct ImpLibInfo {
    uint32_t size;                     /* sizeof(ImpLibInfo) */
    uint32_t flags;                    /* IMP_LIB_... */
    char description[IMP_TEXT_SIZE];   /* the file type, as a file dialog names it ("TIFF image"); UTF-8 */
} ImpLibInfo;

/* Where the image comes from: a file, or a block of memory that stays valid until impClose. */
typedef struct ImpSource {
    uint32_t size;            /* sizeof(ImpSource) */
    uint32_t reserved;        /* 0 */
    const char* path;         /* UTF-8 file name, or null when data is given */
    const uint8_t* data;      /* the image in memory, or null */
    uint64_t dataSize;        /* bytes at data */
    const uint8_t* parms;     /* options block (its first uint32_t is its size in bytes), or null */
} ImpSource;

typedef struct ImpImageInfo {
    uint32_t size;                     /* sizeof(ImpImageInfo), set by the host */
    uint32_t width;                    /* pixels, 1..IMP_MAX_EXTENT */
    uint32_t height;
    uint32_t channels;                 /* bytes per pixel, 1..IMP_MAX_CHANNELS */
    int32_t colorModel;                /* IMP_MODEL_... */
    uint32_t iccSize;                  /* bytes of the embedded ICC profile, 0 when there is none */
    double dpi;                        /* resolution in dots per inch, 0 when the file gives none */
    char description[IMP_TEXT_SIZE];   /* what the image is ("TIFF, RGB, 8 bits, LZW"); UTF-8 */
    uint32_t bandRows;                 /* rows the decode writes in turn (a row of tiles); 0 or 1: row by row */
} ImpImageInfo;

/* The host's pixel store. getRow returns the first byte of a row of width * channels bytes that the
 * plug-in may write; rows may be asked in any order and more than once. Null means the host cannot take
 * the row: the plug-in stops and returns IMP_ERR_ROW. */
typedef struct ImpRowSink {
    uint32_t size;            /* sizeof(ImpRowSink) */
    uint32_t reserved;        /* 0 */
    void* context;
    uint8_t* (*getRow)(void* context, uint32_t row);
} ImpRowSink;

/* The version word; needs nothing else. */
IMP_EXPORT uint32_t impGetVersion(void);
/* Fills in the library description; info->size is set by the caller. */
IMP_EXPORT int32_t impGetLibInfo(ImpLibInfo* info);
/* Opens a source and describes its image. On IMP_OK *handle is a non-zero handle that the caller ends with
 * impClose; on any other result nothing stays open. The source must stay valid until impClose. */
IMP_EXPORT int32_t impOpen(const ImpSource* source, ImpImageInfo* info, IMPHANDLE* handle);
/* Copies the embedded ICC profile (info.iccSize bytes) into the caller's buffer of size bytes. */
IMP_EXPORT int32_t impGetIccProfile(IMPHANDLE handle, uint8_t* buffer, uint32_t size);
/* Decodes every row of the image into the sink. May be called once per open. */
IMP_EXPORT int32_t impDecode(IMPHANDLE handle, const ImpRowSink* sink);
/* Ends what impOpen started. A zero handle is ignored. */
IMP_EXPORT void impClose(IMPHANDLE handle);

typedef uint32_t (*IMP_GETVERSION_PROC)(void);
typedef int32_t (*IMP_GETLIBINFO_PROC)(ImpLibInfo*);
typedef int32_t (*IMP_OPEN_PROC)(const ImpSource*, ImpImageInfo*, IMPHANDLE*);
typedef int32_t (*IMP_GETICCPROFILE_PROC)(IMPHANDLE, uint8_t*, uint32_t);
typedef int32_t (*IMP_DECODE_PROC)(IMPHANDLE, const ImpRowSink*);
typedef void (*IMP_CLOSE_PROC)(IMPHANDLE);

#ifdef __cplusplus
}
#endif

#endif
