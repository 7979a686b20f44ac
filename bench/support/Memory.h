#pragma once
// What a benchmark reads of its own process's memory, in MiB: the heap in use (malloc's own
// count) and the resident set.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline double heapMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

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
