// The boundary of every public call that can run out of memory: its body runs here, and an
// exception from a container or the heap (std::bad_alloc, std::length_error, any other
// std::exception) becomes the call's documented failure result instead of leaving the
// library. Data flows body -> result, or exception -> onFailure() -> result; onFailure
// must not throw (it undoes what the body left half done: a view, a record's table).
#pragma once

#include <exception>

namespace gridfont::detail {

template <class OnFailure, class Body>
auto guarded(OnFailure&& onFailure, Body&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception&) {
        return onFailure();
    }
}

}  // namespace gridfont::detail
