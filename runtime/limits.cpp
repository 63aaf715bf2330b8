// The process-wide size limits (see gridfont/limits.h).
#include <gridfont/limits.h>

namespace gridfont {

namespace {

ResourceLimits& limitsInForce() {
    static ResourceLimits limits = DefaultResourceLimits;
    return limits;
}

}  // namespace

void setResourceLimits(const ResourceLimits& limits) { limitsInForce() = limits; }

const ResourceLimits& resourceLimits() { return limitsInForce(); }

}  // namespace gridfont
