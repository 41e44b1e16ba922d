/*
 * Builds the property sheet for one open device and shows it modally, each page working on that
 * device's environment and OK turning into 1.
 */
#include "dialogs/print_env_sheet.h"

#include "dialogs/ink_slots_page.h"
#include "dialogs/media_type_page.h"
#include "dialogs/output_port_page.h"
#include "dialogs/print_quality_page.h"
#include "output/jet_device.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/print_env_pages_ids.h"

int EditPrintEnvironment(CPrintDeviceHandle& handle) {
    CDeviceEnv& env = *handle.GetDevice()->GetEnvironment();
    // Declared before the quality page, which keeps its address, and built even when the sheet
    // leaves it out.
    CInkSlotsPage inkSlots(env);
    CMediaTypePage media(handle);
    CPrintQualityPage quality(handle, &inkSlots);
    COutputPortPage port(handle);
    CPropertySheet sheet(IDS_PRINT_ENV_CAPTION, nullptr, 1);
    sheet.AddPage(&media);
    sheet.AddPage(&quality);
    sheet.AddPage(&port);
    if (!env.GetString(PrEnv_SlotsSettingDefault).IsEmpty()) sheet.AddPage(&inkSlots);
    return sheet.DoModal() == IDOK ? 1 : 0;
}
