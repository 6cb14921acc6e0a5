// The floor under the data step: the same fixed-column file mapped into
// memory and each F field of a (nF w.d) record turned into a double with
// std::from_chars, keeping sums and extremes per column. Prints the time
// taken in seconds, then the sums (so that nothing is left out).
// Usage: parse_only FILE [FIELDS WIDTH]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: parse_only FILE [FIELDS WIDTH]\n");
        return 2;
    }
    const int fields = argc > 2 ? std::atoi(argv[2]) : 10;
    const int width = argc > 3 ? std::atoi(argv[3]) : 8;
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const char* p = static_cast<const char*>(map);
    const char* end = p + size;
    std::vector<double> sum(static_cast<std::size_t>(fields), 0.0);
    std::vector<double> lo(sum.size(), std::numeric_limits<double>::max());
    std::vector<double> hi(sum.size(), std::numeric_limits<double>::lowest());
    long cases = 0;
    while (p < end) {
        const char* line = p;
        while (p < end && *p != '\n') ++p;
        const char* line_end = p;
        if (p < end) ++p;
        for (int j = 0; j < fields; ++j) {
            const char* f = line + static_cast<std::ptrdiff_t>(j) * width;
            const char* fe = f + width;
            if (fe > line_end) break;
            while (f < fe && *f == ' ') ++f;
            double v = 0;
            std::from_chars(f, fe, v);
            const auto k = static_cast<std::size_t>(j);
            sum[k] += v;
            if (v < lo[k]) lo[k] = v;
            if (v > hi[k]) hi[k] = v;
        }
        ++cases;
    }
    ::munmap(map, size);
    ::close(fd);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.6f\n", seconds);
    std::fprintf(stderr, "%ld cases; column 1 sum %.3f, range %.3f..%.3f\n", cases, sum[0], lo[0], hi[0]);
    return 0;
}
