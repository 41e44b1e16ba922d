/*
 * Moves lengths between integer members and edits that show them in a display unit, without
 * letting display rounding creep into the stored value. Both public exchange functions go through
 * Exchange and differ only in whether the shown number is rounded up. When saving, the number it
 * returns is meant for ValidateLengthRange, which compares what was typed and not its integer
 * conversion.
 */
#include "dialogs/length_exchange.h"

#include "colormgmt/unit_table.h"
#include "platform/base/message_service.h"
#include "platform/base/mfx_string.h"
#include "platform/base/res_format.h"
#include "platform/base/res_chain.h"
#include "platform/ui/button.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/wnd.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/options_pages_ids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kStepRest = 1e-9;

// A unit the table does not know is shown without decimals.
int Decimals(const CUnitTable& units, int unit) {
    const CUnitRecord* record = units.GetUnit(unit);
    return record ? record->decimals : 0;
}

// A huge typed number ends at the limit of int instead of wrapping round to a wrong sign.
int ClampToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<double> Exchange(CDataExchange* pDX, const CUnitTable& units, int nIDC, int& edited, int& length,
                               int unit, bool roundUp) {
    pDX->PrepareEditCtrl(nIDC);
    CEdit* edit = pDX->m_pDlgWnd->GetDlgItemAs<CEdit>(nIDC);
    if (pDX->m_bSaveAndValidate) {
        edited = edit && edit->GetModify() ? 1 : 0;
        // Returns before length is written, so a value shown rounded is not read back and stored.
        if (!edited) return std::nullopt;
        CString text;
        pDX->m_pDlgWnd->GetDlgItemText(nIDC, text);
        double value = 0;
        if (CMfxString::Scan(text.c_str(), value) != 1) {
            AfxMessageBox(IDS_LENGTH_NOT_A_NUMBER, MB_OK | MB_ICONINFORMATION);
            pDX->Fail();
        }
        length = ClampToInt(units.UnitsToInternal(value, unit));
        return value;
    }
    if (edited) return std::nullopt;
    const int decimals = Decimals(units, unit);
    double value = units.InternalToUnits(length, unit);
    if (roundUp) value = RoundUpToDecimals(value, decimals);
    pDX->m_pDlgWnd->SetDlgItemText(nIDC, CMfxString::Print(value, decimals).c_str());
    // Filling the edit is not typing: from here on GetModify reports only what the operator
    // changes after this load.
    if (edit) edit->SetModify(FALSE);
    return std::nullopt;
}

}  // namespace

// With 2 decimals 2.341 gives 234.1 steps and becomes 2.35. For 1.1 the product is
// 110.00000000000001, which a bare ceil would turn into 1.11; the nearest-step test keeps 1.1.
double RoundUpToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double steps = value * scale;
    const double nearest = std::round(steps);
    if (std::fabs(steps - nearest) < kStepRest) return nearest / scale;
    return std::ceil(steps) / scale;
}

// Negating turns the ceiling into a floor: 2.341 becomes -234.1 steps, then -234, then 2.34.
double RoundDownToDecimals(double value, int decimals) { return -RoundUpToDecimals(-value, decimals); }

std::optional<double> ExchangeLength(CDataExchange* pDX, const CUnitTable& units, int nIDC, int& edited,
                                     int& length, int unit) {
    return Exchange(pDX, units, nIDC, edited, length, unit, false);
}

std::optional<double> ExchangeRoundedLength(CDataExchange* pDX, const CUnitTable& units, int nIDC, int& edited,
                                            int& length, int unit) {
    return Exchange(pDX, units, nIDC, edited, length, unit, true);
}

void ValidateLengthRange(CDataExchange* pDX, const CUnitTable& units, int& length, int minimum, int maximum,
                         int unit, std::optional<double> typed) {
    if (!pDX->m_bSaveAndValidate) return;
    if (minimum >= maximum) {
        length = std::max(length, minimum);
        return;
    }
    const int decimals = Decimals(units, unit);
    const double low = RoundDownToDecimals(units.InternalToUnits(minimum, unit), decimals);
    const double high = RoundUpToDecimals(units.InternalToUnits(maximum, unit), decimals);
    // An untouched length is checked as well, so a stored value outside the bounds also stops the
    // save.
    const double value = typed ? *typed : RoundUpToDecimals(units.InternalToUnits(length, unit), decimals);
    if (value < low || value > high) {
        CMessageRequest request;
        request.text = AfxFormatStrings(LoadResString(AFX_IDP_PARSE_REAL_RANGE),
                                        {CMfxString::Print(low, decimals), CMfxString::Print(high, decimals)});
        request.stringId = AFX_IDP_PARSE_REAL_RANGE;
        request.type = MB_OK | MB_ICONINFORMATION;
        request.helpId = AFX_IDP_PARSE_REAL_RANGE;
        ShowMessage(request);
        pDX->Fail();
    }
    // The shown bounds are slightly wider than the exact ones. If the maximum equals 2.341 units
    // and shows as 2.35, typing 2.35 passes the test and is brought back to the exact maximum
    // here.
    length = std::clamp(length, minimum, maximum);
}
