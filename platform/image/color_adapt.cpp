// The colour adaptation value: creation, copies, the active flag and its chunk.
#include "platform/image/color_adapt.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/tag_file.h"

#include <algorithm>
#include <vector>

namespace {

int Clamp100(int v) { return std::clamp(v, -100, 100); }

// The chunk: i32 active flag; i32 brightness, contrast, cyan-red, magenta-green, yellow-blue; i32
// one-curve flag; three curves of u32 point count and i32 x, y per point. docs/formats/color-adapt.md.
constexpr std::uint32_t kOldSize = 4;
// Seven words of four bytes: the active flag, five values and the one-curve flag. The curves start
// at this offset.
constexpr std::uint32_t kValuesSize = 28;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Reads the chunk's words in order; a word past the end sets the overrun flag and reads as 0.
class WordReader {
public:
    WordReader(const std::uint8_t* data, std::uint32_t size) : m_data(data), m_size(size) {}
    std::int32_t Next() {
        // m_pos moves only after four bytes were found to be left, so it never passes m_size and
        // this unsigned subtraction cannot wrap.
        if (m_size - m_pos < 4) {
            m_overrun = true;
            return 0;
        }
        const std::uint8_t* p = m_data + m_pos;
        m_pos += 4;
        return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24);
    }
    bool Overrun() const { return m_overrun; }

private:
    const std::uint8_t* m_data;
    std::uint32_t m_size;
    std::uint32_t m_pos = 0;
    bool m_overrun = false;
};

// Load refuses values outside the range, while the setters pull them to the ends with Clamp100.
bool InRange100(std::int32_t v) { return v >= -100 && v <= 100; }

// The three curves as CWSplinParms::Serialize keeps them; 0 when they do not fit the bytes left
// (damaged), -1 when one breaks the curve rules (garbled), 1 when read.
int ReadCurves(const std::uint8_t* data, std::uint32_t size, CGradation& gradation) {
    // Reads the curves straight into the gradation passed in, so after a failure it may hold a mix
    // of old and new curves. Load therefore passes that of a temporary adaptation.
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        for (int c = 0; c < 3; ++c) gradation.GetCurve(c).Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause == CArchiveException::endOfFile ? 0 : -1;
    }
    return 1;
}

}  // namespace

// m_tables has no initializer of its own, so it must be filled here before a row operation or
// ChangesRows reads it.
CColorAdapt::CColorAdapt() { BuildTables(); }
// The tables are copied along with the values they were built from, so a copy needs no rebuild.
CColorAdapt::CColorAdapt(const CColorAdapt& other) = default;
CColorAdapt& CColorAdapt::operator=(const CColorAdapt& other) = default;
CColorAdapt::~CColorAdapt() = default;

// Each setter ends here, after storing its values, because the tables and the flag are computed
// from the members. The flag is overwritten even if SetActive chose it: on an otherwise neutral
// adaptation, brightness 20 switches it on and going back to 0 switches it off.
void CColorAdapt::ValuesChanged() {
    BuildTables();
    m_active = IsNeutral() ? FALSE : TRUE;
}

void CColorAdapt::LookupGetHellKontr(int* brightness, int* contrast) const {
    *brightness = m_brightness;
    *contrast = m_contrast;
}

void CColorAdapt::LookupSetHellKontr(int brightness, int contrast) {
    m_brightness = Clamp100(brightness);
    m_contrast = Clamp100(contrast);
    ValuesChanged();
}

void CColorAdapt::LookupGetFarbBalance(int* cyanRed, int* magentaGreen, int* yellowBlue) const {
    *cyanRed = m_balance[0];
    *magentaGreen = m_balance[1];
    *yellowBlue = m_balance[2];
}

void CColorAdapt::LookupSetFarbBalance(int cyanRed, int magentaGreen, int yellowBlue) {
    m_balance[0] = Clamp100(cyanRed);
    m_balance[1] = Clamp100(magentaGreen);
    m_balance[2] = Clamp100(yellowBlue);
    ValuesChanged();
}

void CColorAdapt::LookupGetGradation(CGradation* gradation) const { *gradation = m_gradation; }

// Starts from a fresh gradation and takes over just the three curves and the one-curve flag.
void CColorAdapt::LookupSetGradation(const CGradation& gradation) {
    m_gradation = CGradation();
    for (int c = 0; c < 3; ++c) m_gradation.SetCurve(c, gradation.GetCurve(c));
    m_gradation.SetOneCurve(gradation.GetOneCurve());
    ValuesChanged();
}

BOOL CColorAdapt::IsNeutral() const {
    return m_brightness == 0 && m_contrast == 0 && m_balance[0] == 0 && m_balance[1] == 0 && m_balance[2] == 0 &&
           m_gradation.IsIdentity();
}

// The tables are left out because they follow from the values compared here. The active flag
// counts, so two adaptations with equal values can still differ.
bool CColorAdapt::operator==(const CColorAdapt& other) const {
    return m_active == other.m_active && m_brightness == other.m_brightness && m_contrast == other.m_contrast &&
           std::equal(m_balance, m_balance + 3, other.m_balance) && m_gradation == other.m_gradation;
}

// Writes the words in the order in which Load reads them, then appends the curves, so the two must
// change together.
int CColorAdapt::Save(CTagFile& file) const {
    std::vector<std::uint8_t> data;
    for (int v : {int(m_active), m_brightness, m_contrast, m_balance[0], m_balance[1], m_balance[2],
                  int(m_gradation.GetOneCurve())})
        PutWord(data, std::uint32_t(v));
    CMemFile curves;
    {
        CArchive ar(&curves, CArchive::store);
        for (int c = 0; c < 3; ++c) {
            // Serialize also loads, so it runs on a copy: Save is const and must leave the
            // gradation alone.
            CWSplinParms curve = m_gradation.GetCurve(c);
            curve.Serialize(ar);
        }
        // Closing the archive passes on whatever it still buffers, so it has to come before
        // curves.Data() is read.
        ar.Close();
    }
    data.insert(data.end(), curves.Data().begin(), curves.Data().end());
    return file.Save(CTag(TAG_COLORADAPT, std::uint32_t(data.size())), data.data());
}

// A chunk of the active flag alone (older files) reads as neutral values with that flag; bytes after
// the curves (a later version's fields) are passed over.
int CColorAdapt::Load(CTagFile& file) {
    // Everything is read into a temporary that replaces this object in one assignment at the end,
    // so an early return leaves the old values, flag and tables in place.
    const CTag tag = file.GetCurrentTag();
    if (tag.tag != TAG_COLORADAPT) {
        file.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    const std::uint8_t* data = file.TagData(kOldSize);
    if (!data)
        return 0;
    WordReader in(data, tag.size);
    CColorAdapt loaded;
    // Any non-zero word counts as active, whereas the one-curve flag below must be exactly 0 or 1.
    loaded.m_active = in.Next() != 0 ? TRUE : FALSE;
    if (tag.size > kOldSize) {
        // A size of 5 to 27 is neither the lone flag nor a full set of values.
        if (tag.size < kValuesSize) {
            file.SetError(TAGFILE_ERR_FORMAT);
            return 0;
        }
        // The initializers of one declaration run from left to right, so brightness takes the
        // first word and contrast the second.
        const std::int32_t brightness = in.Next(), contrast = in.Next();
        std::int32_t balance[3];
        for (std::int32_t& b : balance) b = in.Next();
        const std::int32_t oneCurve = in.Next();
        if (!InRange100(brightness) || !InRange100(contrast) || !InRange100(balance[0]) ||
            !InRange100(balance[1]) || !InRange100(balance[2]) || (oneCurve != 0 && oneCurve != 1)) {
            file.SetError(TAGFILE_ERR_FORMAT);
            return 0;
        }
        loaded.m_brightness = brightness;
        loaded.m_contrast = contrast;
        std::copy(balance, balance + 3, loaded.m_balance);
        loaded.m_gradation.SetOneCurve(oneCurve);
        const int read = ReadCurves(data + kValuesSize, tag.size - kValuesSize, loaded.m_gradation);
        if (read <= 0) {
            // Curves that run out of bytes mean a damaged file; curves that break their own rules
            // mean a wrong format.
            file.SetError(read == 0 ? TAGFILE_ERR_DAMAGED : TAGFILE_ERR_FORMAT);
            return 0;
        }
        // Not ValuesChanged, which would derive the active flag anew: a chunk with brightness 30
        // and the flag 0 must stay inactive.
        loaded.BuildTables();
    }
    *this = loaded;
    return tag.handle;
}
