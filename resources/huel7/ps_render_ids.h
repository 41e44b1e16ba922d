/* Texts around the arrays of a printer's PostScript colour rendering dictionary. */
#pragma once

#define IDS_PSRENDER_HEAD 18123
#define IDS_PSRENDER_DICT 18124
#define IDS_PSRENDER_TAIL 18125
