#pragma once
// How the process's allocator gives memory back. Called first thing in main, before any thread.

namespace ProcessMemory {
// glibc's allocator raises its map and trim thresholds after each large block it frees (up to
// tens of megabytes), after which picture-sized blocks come from the heap and its free top is
// no longer given back: resident memory then climbed by megabytes with each round of screens
// while the memory in use stayed flat. Fixed thresholds keep large blocks in mappings of their
// own, returned when freed, and give back the heap's free top beyond a megabyte.
void keepLargeBlocksReturnable();
} // namespace ProcessMemory
