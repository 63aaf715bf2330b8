// The processor probe behind runtime/detail/cpu_features.h.
#include "runtime/detail/cpu_features.h"

namespace gridfont::detail {

namespace {

struct CpuFeatures {
    bool ssse3 = false;
    bool sse41 = false;
    bool avx2 = false;
};

const CpuFeatures& cpuFeatures() {
    static const CpuFeatures features = [] {
        CpuFeatures f;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        // cpu_init first: a blit may run from a static constructor, before the CPU was probed.
        __builtin_cpu_init();
        f.ssse3 = __builtin_cpu_supports("ssse3") != 0;
        f.sse41 = __builtin_cpu_supports("sse4.1") != 0;
        f.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
        return f;
    }();
    return features;
}

}  // namespace

bool cpuHasSsse3() { return cpuFeatures().ssse3; }
bool cpuHasSse41() { return cpuFeatures().sse41; }
bool cpuHasAvx2() { return cpuFeatures().avx2; }

}  // namespace gridfont::detail
