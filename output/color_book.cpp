/*
 * Computes the patches of a hue or grey page through the base grid and writes them as text into a
 * folder that only the current user can enter. The constructor settles that folder, reserves an
 * empty temporary file whose name gives the stem for the pages and, given a printer profile, sets
 * up the gamut checker. A page's file is named by stem and suffix, registered with the
 * temporary-file manager and then created. Without a folder or a reserved file the stem stays
 * empty, and writing a page returns an empty path.
 */
#include "output/color_book.h"

#include "colormgmt/gamut_checker.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "platform/base/paths.h"
#include "platform/base/temp_file_mgr.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "<temp>/calderine-<uid>", made with mode 0700 when missing; empty when it is not a folder of this user
// that only this user can enter.
CString PrivateFolder(const CString& base) {
    const std::string path = std::string(base.c_str()) + "/calderine-" + std::to_string(geteuid());
    // A folder that already exists passes here, because the checks below decide whether it may be
    // used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return CString();
    struct stat st;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. The mask refuses access for group or others: mode 0755 fails, 0700 passes.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
        return CString();
    return CString(path);
}

// A new empty file "$CBXXXXXX.tmp" in the folder, created exclusively.
CString ReserveTempFile(const CString& folder) {
    std::string name = std::string(folder.c_str()) + "/$CBXXXXXX.tmp";
    // The 4 is the length of ".tmp": mkstemps replaces the six X before it and writes the final
    // name back into the string.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) return CString();
    close(fd);
    return CString(name);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is repeated, and a short one goes on from the bytes already done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

int NormalizeBookHue(int hue) {
    // Examples: -1 gives 359 - 360 % 360 = 359, and -360 gives 359 - 719 % 360 = 0. The long long
    // constant keeps the subtraction from overflowing for the lowest int.
    if (hue < 0) return 359 - int((359LL - hue) % 360);
    return hue % 360;
}

CColorBook::CColorBook(int columns, int rows, const char* printerProfilePath, CTempFileMgr* tempFiles)
    : CColorBookGrid(columns, rows), m_tempFiles(tempFiles ? *tempFiles : CTempFileMgr::Instance()) {
    m_folder = PrivateFolder(m_tempFiles.GetFolder());
    if (!m_folder.IsEmpty()) m_tempFile = ReserveTempFile(m_folder);
    if (!m_tempFile.IsEmpty()) {
        m_tempFiles.Alloc(m_tempFile.c_str());
        const std::string name = SplitFileName(m_tempFile).c_str();
        m_stem = CString(name.substr(0, name.rfind('.')));
    }
    if (printerProfilePath && *printerProfilePath) {
        m_labProfile = std::make_unique<CImageProfile>();
        m_labProfile->SetLab(3);
        CPrinterProfile printer(16);
        printer.LoadIccFile(printerProfilePath);
        m_gamutChecker = std::make_unique<CGamutChecker>();
        m_gamutChecker->Create(m_labProfile.get(), &printer);
    }
}

CColorBook::~CColorBook() {
    // Members are destroyed in reverse order of declaration, the Lab profile before the checker
    // created from it, so Release runs here while both still exist.
    if (m_gamutChecker) m_gamutChecker->Release();
}

CString CColorBook::GridFileName(const CString& suffix) {
    CString name = m_stem;
    name += suffix;
    const CString path = BuildFileName(m_folder, name);
    m_tempFiles.Alloc(path.c_str());
    for (const char* sub : {"$zqtm.1", "$zqtm.2"})
        m_tempFiles.Alloc(BuildFileName(BuildFileName(m_folder, sub), name).c_str());
    return path;
}

CString CColorBook::WriteGrid(const CString& suffix, const char* kindLine, const std::vector<BYTE>& patches) {
    if (m_stem.IsEmpty()) return CString();
    const CString path = GridFileName(suffix);
    // O_EXCL refuses a file that exists, so a page cannot be written again under the same stem
    // while its earlier file remains; hues 30 and 390 share one name.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return CString();
    const int n = m_columns * m_rows;
    // The X count is the number of rows and the Y count the number of columns: 10 columns by 5
    // rows give nCountX= 5 and nCountY= 10.
    std::string text = "CGDS\nVersion= 2\n" + std::string(kindLine) + "idCgrResource= 0\nnCount= " + std::to_string(n) +
                       "\nnCountX= " + std::to_string(m_rows) + "\nnCountY= " + std::to_string(m_columns) +
                       "\nnCountBase= 0\nnCountFine= 0\nnPrimCols= 3\nnPhotometric= 1\n";
    char line[96];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "R=   %d   %d   %d    PrimCols=   %d    %d    %d\n", 0, 0, 0, patches[3 * i],
                      patches[3 * i + 1], patches[3 * i + 2]);
        text += line;
    }
    const bool ok = WriteAll(fd, text);
    // close stands first in the test so that it also runs after a failed write. Its own error
    // counts as a failure too, and the partial file is removed.
    if (close(fd) != 0 || !ok) {
        unlink(path.c_str());
        return CString();
    }
    return path;
}

CString CColorBook::WriteHueGrid(int hue) {
    hue = NormalizeBookHue(hue);
    const int n = m_columns * m_rows;
    std::vector<BYTE> patches(size_t(n) * 3);
    std::vector<char> out(size_t(n), 0);
    for (int y = 0, i = 0; y < m_rows; ++y)
        for (int x = 0; x < m_columns; ++x, ++i) {
            GetHuePatch(x, y, hue, &patches[3 * size_t(i)], nullptr);
            if (m_gamutChecker) out[size_t(i)] = m_gamutChecker->IsOutOfGamut(&patches[3 * size_t(i)]) ? 1 : 0;
        }
    // Blanking needs the flags of whole rows and columns, hence a second pass. Without a checker
    // the flags stay 0 and nothing is blanked.
    const std::vector<char> blank = BlankOutOfGamutPatches(out, m_columns, m_rows);
    for (int i = 0; i < n; ++i)
        if (blank[size_t(i)]) {
            // L at 255 with a and b at their offset of 128 is white.
            patches[3 * size_t(i)] = 255;
            patches[3 * size_t(i) + 1] = patches[3 * size_t(i) + 2] = 128;
        }
    char suffix[32], kind[32];
    std::snprintf(suffix, sizeof suffix, "_H%u.gds", unsigned(hue));
    std::snprintf(kind, sizeof kind, "Hue %d\n", hue);
    return WriteGrid(suffix, kind, patches);
}

CString CColorBook::WriteGrayGrid() {
    const int n = m_columns * m_rows;
    std::vector<BYTE> patches(size_t(n) * 3);
    for (int y = 0, i = 0; y < m_rows; ++y)
        for (int x = 0; x < m_columns; ++x, ++i) GetGrayPatch(x, y, &patches[3 * size_t(i)]);
    return WriteGrid("_G.gds", "Gray\n", patches);
}
