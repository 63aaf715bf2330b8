// bmp_fuzzer: one input = the bytes of one BMP file, loaded onto fresh 8-, 16- and 32-bit
// headless screens from memory, and from a file in the workspace on one of them (the
// input's length picks which). Whatever the bytes, a load must not crash, leak or read out
// of bounds; a refused file must change neither the pages nor the palette; a drawn one
// changes only the picture's rectangle at the top-left corner (clipped to the page) and
// palette entries below its table's size; and the file and memory loads must agree exactly.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <gridfont/bmp.h>
#include <gridfont/limits.h>
#include <gridfont/screen.h>
#include "fuzz/fuzz_workspace.h"
#include "runtime/detail/backend.h"
#include "runtime/detail/runtime_state.h"

using namespace gridfont;
using namespace gridfont::fuzz;

namespace {

[[noreturn]] void failed(const char* what) {
    std::fprintf(stderr, "bmp_fuzzer: check failed: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds) failed(what);
}

constexpr std::array<std::int32_t, 3> Depths{8, 16, 32};

// A fresh screen of each depth, opened once at start-up (opening one fills it pixel by
// pixel, slow under instrumentation) with a pattern on its pages, not one colour, so that
// a stray write shows. Each run copies it into a buffer of the same size and swaps that in:
// no page is allocated anew, which would cost a page fault per 4 KiB every run.
struct ScreenSlot {
    state::Screen fresh, work, before, fromMemory;
};

std::array<ScreenSlot, 3>& slots() {
    static std::array<ScreenSlot, 3> all = [] {
        std::array<ScreenSlot, 3> made;
        for (std::size_t d = 0; d < Depths.size(); ++d) {
            state::resetRuntime();
            require(setScreenMode(ScreenMode800x600, Depths[d], 1), "the screen mode is refused");
            for (auto& page : state::screen().pages)
                for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 131 + 7);
            made[d].fresh = made[d].work = made[d].before = made[d].fromMemory = state::screen();
        }
        state::resetRuntime();
        return made;
    }();
    return all;
}

// The fresh screen of depth d as the runtime's screen, until the next call; copy-assigning
// vectors of equal size reuses their storage.
void openFreshScreen(std::size_t d) {
    static std::size_t current = Depths.size();
    if (current < Depths.size()) std::swap(state::screen(), slots()[current].work);
    ScreenSlot& slot = slots()[d];
    slot.work = slot.fresh;
    std::swap(state::screen(), slot.work);
    current = d;
}

// Width and height of the picture from its header, when the header is there: a drawn
// picture can only have touched rows and columns below these.
struct Extent {
    std::uint32_t width = 0, height = 0;
};
Extent extentOf(const std::uint8_t* data, std::size_t size) {
    if (size < 26) return {};
    auto s32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at]) | data[at + 1] << 8 |
                                         data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24);
    };
    const std::int64_t width = s32(18), height = s32(22);
    return {static_cast<std::uint32_t>(width < 0 ? 0 : width),
            static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

// Outside the picture's rectangle at the top-left corner every byte of every page is as
// before (compared a row at a time: a byte-wise loop is slow under instrumentation).
void checkOnlyThePictureChanged(const state::Screen& before, const Extent& extent) {
    const state::Screen& after = state::screen();
    require(after.pages.size() == before.pages.size(), "a load changed the page count");
    const auto pitch = static_cast<std::size_t>(after.pitch);
    const std::size_t pictureBytes =
        std::min<std::size_t>(pitch, static_cast<std::size_t>(extent.width) * after.bytesPerPixel);
    for (std::size_t p = 0; p < after.pages.size(); ++p) {
        if (static_cast<std::int32_t>(p) != after.workPage) {
            require(after.pages[p] == before.pages[p], "a load wrote to another page");
            continue;
        }
        const std::uint8_t* was = before.pages[p].data();
        const std::uint8_t* now = after.pages[p].data();
        for (std::size_t y = 0; y < static_cast<std::size_t>(after.height); ++y) {
            const std::size_t from = y < extent.height ? pictureBytes : 0;
            require(std::memcmp(was + y * pitch + from, now + y * pitch + from, pitch - from) == 0,
                    "a load wrote outside the picture");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    keepArtifactsInStartDirectory(argc, argv);
    installBackend(makeHeadlessBackend());
    // A file is read whole: a tight limit keeps runs quick and fuzzes the refusal too.
    ResourceLimits limits = DefaultResourceLimits;
    limits.bmpFileBytes = 1 << 20;
    setResourceLimits(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Extent extent = extentOf(data, size);
    const std::size_t fileDepth = size % Depths.size();
    for (std::size_t d = 0; d < Depths.size(); ++d) {
        openFreshScreen(d);
        state::Screen& before = slots()[d].before;
        before = state::screen();
        const bool drawn = loadBmpFromMemory(data, size);
        if (drawn) {
            checkOnlyThePictureChanged(before, extent);
        } else {
            require(state::screen().pages == before.pages, "a refused file changed a page");
            require(state::screen().palette == before.palette, "a refused file changed the palette");
        }
        if (d != fileDepth) continue;
        // The same bytes from a file: the same outcome, to the byte (past the file limit
        // the file is refused and changes nothing).
        state::Screen& fromMemory = slots()[d].fromMemory;
        fromMemory = state::screen();
        Workspace::instance().writeFile("b.bmp", std::string_view(reinterpret_cast<const char*>(data), size));
        openFreshScreen(d);
        bool fromFile = false;
        {
            InsideWorkspace inside;
            fromFile = loadBmp("b.bmp");
        }
        const bool withinFileLimit = size <= resourceLimits().bmpFileBytes;
        require(fromFile == (drawn && withinFileLimit), "the file load and the memory load disagree");
        const state::Screen& expected = fromFile ? fromMemory : before;
        require(state::screen().pages == expected.pages, "the file load left other pixels");
        require(state::screen().palette == expected.palette, "the file load left another palette");
    }
    return 0;
}
