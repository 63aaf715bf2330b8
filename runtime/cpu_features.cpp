// The processor probe behind runtime/detail/cpu_features.h.
#include "runtime/detail/cpu_features.h"

namespace gridfont::detail {

bool cpuHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // cpu_init first: a blit may run from a static constructor, before the CPU was probed.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace gridfont::detail
