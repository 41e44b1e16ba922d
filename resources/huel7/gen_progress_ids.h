/* The box shown while a profile generates: template, controls and the texts of its stages. */
#pragma once

#define IDD_GEN_PROGRESS 229
#define IDC_GEN_PROGRESS_STAGE 1001
#define IDC_GEN_PROGRESS_BAR 4017
#define IDS_GEN_STAGE_MODEL 217
#define IDS_GEN_STAGE_INVERSE 218
#define IDS_GEN_STAGE_GAMUT 219
#define IDS_GEN_STAGE_PREVIEW 220
#define IDS_GEN_STAGE_WRITE 223
