/* Ids of the floating palette windows' resources. */
#ifndef CALDERINE_QVUI7_PALETTE_WND_IDS_H
#define CALDERINE_QVUI7_PALETTE_WND_IDS_H

/* The items of a palette's window menu. */
#define IDS_PALETTE_MOVE                20620
#define IDS_PALETTE_SIZE                20621
#define IDS_PALETTE_CLOSE               20622

#endif
