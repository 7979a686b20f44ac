#include "ProcessMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ProcessMemory {
void keepLargeBlocksReturnable() {
#ifdef __GLIBC__
    // Setting either turns the dynamic adjustment off.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}
} // namespace ProcessMemory
