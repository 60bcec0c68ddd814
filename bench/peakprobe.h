#pragma once
// The most memory a measured step holds: the process's peak resident size is reset before
// the step and read after it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

// A number of kB from a "Name:   123 kB" line of this process's status; -1 when absent.
inline long statusKilobytes(const char* field)
{
    long value = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0 && line[n] == ':')
                value = std::atol(line + n + 1);
        std::fclose(f);
    }
    return value;
}

struct PeakProbe {
    double rssBefore = 0;
    bool ok = false;
    void start()
    {
        malloc_trim(0); // free heap pages go back, so that reusing them shows as growth
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            ok = std::fputs("5", f) >= 0; // resets the peak to the present size
            ok = std::fclose(f) == 0 && ok;
        }
        rssBefore = double(statusKilobytes("VmRSS")) * 1024;
    }
    // In bytes, beyond what the process held at start().
    double growth() const { return double(statusKilobytes("VmHWM")) * 1024 - rssBefore; }
};
