// The colour values window.
#include "dialogs/color_values_dlg.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/gamut_checker.h"
#include "platform/color/chroma_hue.h"
#include "resources/qvui7/color_values_ids.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The pixel in image order: a bitmap pixel (blue, green, red) turned to red, green, blue; at least
// size bytes, those beyond the pixel's own zero.
std::vector<BYTE> ImagePixel(const BYTE* pixel, int channels, int size) {
    // Sized for the larger count: a transform that reads 4 bytes per pixel finds a zero after a
    // 3-byte pixel and does not run past the buffer.
    std::vector<BYTE> in(size_t(std::max(size, channels)), 0);
    std::copy(pixel, pixel + channels, in.begin());
    // Only three-channel pixels are stored blue first; other counts, such as four inks, keep their
    // order.
    if (channels == 3) std::swap(in[0], in[2]);
    return in;
}

// The pixel as the transform reads it.
std::vector<BYTE> SourcePixel(const CColorTransform& transform, const BYTE* pixel, int channels) {
    return ImagePixel(pixel, channels, transform.GetInChannels() + transform.GetInExtra());
}

std::vector<BYTE> Convert(CColorTransform& transform, const BYTE* pixel, int channels) {
    const std::vector<BYTE> in = SourcePixel(transform, pixel, channels);
    // Never fewer than three bytes, because ShowValues reads the first three of a source or Lab
    // result without asking for the transform's channel count.
    std::vector<BYTE> out(size_t(std::max(transform.GetOutputChannelCount(), 3)), 0);
    transform.TransformRow(in.data(), out.data(), 1);
    return out;
}

}  // namespace

CColorValuesDlg::CColorValuesDlg(UINT notifyMessage) : CDialog(IDD_COLOR_VALUES), m_notifyMessage(notifyMessage) {}

CColorValuesDlg::~CColorValuesDlg() = default;

BOOL CColorValuesDlg::Create(int x, int y, CWnd* owner) {
    // Kept in members because OnInitDialog, which places the window, has no parameters for them.
    m_x = x;
    m_y = y;
    return CDialog::Create(IDD_COLOR_VALUES, owner);
}

void CColorValuesDlg::SetTransforms(CColorTransform* source, CColorTransform* lab, CColorTransform* printer,
                                    CGamutChecker* gamut) {
    // ShowValues uses these pointers later, so the objects must live until they are replaced here
    // or the last display is done.
    m_source = source;
    m_lab = lab;
    m_printer = printer;
    m_gamut = gamut;
}

BOOL CColorValuesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_x > 0 && m_y > 0) SetWindowPos(nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // No pixel yet: the labels read R, G, B and the values are empty.
    ShowValues(nullptr, 3);
    if (CWnd* owner = GetOwner()) owner->SendMessage(m_notifyMessage, 0, LPARAM(this));
    return TRUE;
}

void CColorValuesDlg::OnCancel() { DestroyWindow(); }

void CColorValuesDlg::OnDestroy() {
    // Sent before the base call, so the owner can let go of its pointer while the object is still
    // whole.
    if (CWnd* owner = GetOwner()) owner->SendMessage(m_notifyMessage, 1, LPARAM(this));
    CDialog::OnDestroy();
}

void CColorValuesDlg::PostNcDestroy() {
    // Deletion is scheduled, not done here, since this method is still running on the object.
    m_deleteLater.Schedule(this);
}

void CColorValuesDlg::SetValue(int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemText(id, text);
}

void CColorValuesDlg::ClearValues(int first, int last) {
    for (int id = first; id <= last; ++id) SetDlgItemText(id, "");
}

void CColorValuesDlg::ShowValues(const BYTE* pixel, int channels) {
    static const char* const kRgb[4] = {"R:", "G:", "B:", ""};
    static const char* const kCmyk[4] = {"C:", "M:", "Y:", "K:"};
    for (int i = 0; i < 4; ++i) SetDlgItemText(IDC_VALUES_LABEL_1 + i, (channels == 3 ? kRgb : kCmyk)[i]);
    CWnd* mark = GetDlgItem(IDC_VALUES_OUT_OF_GAMUT);
    if (!pixel || channels <= 0) {
        // Relies on consecutive control ids: the run from the first source field to the hue field
        // holds every value, so a new value field needs an id inside it.
        ClearValues(IDC_VALUES_SOURCE_1, IDC_VALUES_HUE);
        if (mark) mark->ShowWindow(SW_HIDE);
        return;
    }
    // Source values: the adapted pixel, or the pixel itself, in the order of the labels.
    ClearValues(IDC_VALUES_SOURCE_1, IDC_VALUES_SOURCE_4);
    if (m_source) {
        const std::vector<BYTE> adapted = Convert(*m_source, pixel, channels);
        for (int i = 0; i < 3; ++i) SetValue(IDC_VALUES_SOURCE_1 + i, adapted[size_t(i)]);
    } else {
        const std::vector<BYTE> own = ImagePixel(pixel, channels, channels);
        for (int i = 0; i < std::min(channels, 4); ++i) SetValue(IDC_VALUES_SOURCE_1 + i, own[size_t(i)]);
    }
    if (m_lab) {
        const std::vector<BYTE> lab = Convert(*m_lab, pixel, channels);
        // Lab bytes are scaled for display: a lightness of 255 shows as 100 and 128 as 50, while a
        // and b are stored with an offset, so 128 shows as 0 and 0 as -128.
        SetValue(IDC_VALUES_L, lab[0] * 100 / 255);
        SetValue(IDC_VALUES_A, lab[1] - 128);
        SetValue(IDC_VALUES_B, lab[2] - 128);
        int chroma = 0, hue = 0;
        // Takes the raw bytes, offset included. In the hue it gives, 1024 stands for 180 degrees,
        // so 512 shows as 90; a chroma of 200 shows as 50.
        ChromaHue.Trn(lab[1], lab[2], &chroma, &hue);
        SetValue(IDC_VALUES_CHROMA, chroma / 4);
        SetValue(IDC_VALUES_HUE, hue * 180 / 1024);
    } else {
        ClearValues(IDC_VALUES_L, IDC_VALUES_B);
        ClearValues(IDC_VALUES_CHROMA, IDC_VALUES_HUE);
    }
    bool outOfGamut = false;
    // All seven are emptied first, or a printer with four inks would leave the last three of an
    // earlier one standing.
    ClearValues(IDC_VALUES_INK_1, IDC_VALUES_INK_7);
    if (m_printer) {
        const std::vector<BYTE> inks = Convert(*m_printer, pixel, channels);
        // Seven fields: a printer of more inks shows its first seven.
        const int shown = std::min(m_printer->GetOutputChannelCount(), kMaxInks);
        // Ink bytes become whole percentages, rounded down: 255 gives 100 and 128 gives 50.
        for (int i = 0; i < shown; ++i) SetValue(IDC_VALUES_INK_1 + i, inks[size_t(i)] * 100 / 255);
        // The checker gets the printer transform's input, not its inks, so it is asked only when
        // there is a printer. The temporary buffer lives until the call has returned.
        if (m_gamut) outOfGamut = m_gamut->IsOutOfGamut(SourcePixel(*m_printer, pixel, channels).data()) != FALSE;
    }
    if (mark) mark->ShowWindow(outOfGamut ? SW_SHOW : SW_HIDE);
}
