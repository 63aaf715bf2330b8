// A replacement of the global operator new (and new[]) for the one test program that links
// tests/support/failing_new.cpp: while a FailingNew lives, every call on any thread throws
// std::bad_alloc and is counted, so a test can see what a call does when the standard
// library cannot allocate (a std::thread's start record, for one). Outside that, the
// operators are malloc and free. Link it only into a program of its own: it replaces the
// operators for the whole program.
#pragma once

#include <cstdint>

namespace gridfont::testing {

class FailingNew {
public:
    FailingNew();
    ~FailingNew();
    FailingNew(const FailingNew&) = delete;
    FailingNew& operator=(const FailingNew&) = delete;

    // The calls refused since this one started.
    std::uint64_t refused() const;
};

}  // namespace gridfont::testing
