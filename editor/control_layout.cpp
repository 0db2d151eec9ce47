/*
 * Computes slots by range arithmetic, which must match controlLayout's order.
 */
#include "editor/control_layout.h"

int32_t controlSlot(int32_t parameter) {
    if (parameter >= 0 && parameter <= 42) return parameter;
    // Closes the gap at 43: 44 gives slot 43.
    if (parameter >= 44 && parameter <= 69) return parameter - 1;
    if (parameter == 71) return 69;
    return -1;
}
