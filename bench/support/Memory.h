#pragma once
// What a benchmark reads of its own process's memory, in MiB: the heap in use (malloc's own
// count) and the resident set.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The arenas' chunks and the large blocks malloc maps by themselves (the app maps those from
// 256 KiB on, so that they go back to the system when freed).
inline double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

inline double rssMiB() {
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
        std::fclose(f);
    }
    return double(kib) / 1024.0;
}
