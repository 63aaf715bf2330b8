// keys_fuzzer: the headless backend's scripts. One input = a key script, then (after the
// first byte 0) a shot script, then (after the next byte 0) bytes that drive a short
// program: sleeps of various lengths and key polls.
//
// Checked on every input: a script is accepted or refused with a message that names it;
// an accepted one has its events in time order with valid scan codes, and written back out
// it reads as the same events. Then the headless backend runs the accepted scripts (only
// the first shot, renamed into the workspace: a fuzzed name must not write anywhere else,
// and writing a shot is slow): the virtual clock never goes back, each poll moves it, a
// sleep shorter than 100 ms takes its whole length and no sleep takes longer, and once the
// clock has passed the last event every key is held exactly when its last scripted event
// was a press, the press count is the scripted presses and the shot was written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gridfont/input.h>
#include <gridfont/screen.h>
#include "fuzz/fuzz_workspace.h"
#include "runtime/detail/backend.h"
#include "runtime/detail/headless_script.h"
#include "runtime/detail/runtime_state.h"

using namespace gridfont;
using namespace gridfont::fuzz;

namespace {

[[noreturn]] void failed(const char* what) {
    std::fprintf(stderr, "keys_fuzzer: check failed: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds) failed(what);
}

std::string timeText(Microseconds time) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(time / 1'000'000),
                  static_cast<long long>(time % 1'000'000));
    return text;
}

std::string keyScriptOf(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& e : events) {
        text += timeText(e.time) + ":";
        if (e.kind == KeyEvent::Kind::Close) text += "close ";
        else text += (e.kind == KeyEvent::Kind::Press ? "+" : "-") + std::to_string(e.scanCode) + " ";
    }
    return text;
}

bool sameEvents(const std::vector<KeyEvent>& a, const std::vector<KeyEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].kind != b[i].kind ||
            (a[i].kind != KeyEvent::Kind::Close && a[i].scanCode != b[i].scanCode))
            return false;
    return true;
}

std::optional<std::vector<KeyEvent>> checkedKeys(std::string_view text) {
    std::string error;
    auto events = parseKeyScript(text, error);
    if (!events) {
        require(error.rfind("GRIDFONT_KEYS: cannot read '", 0) == 0, "a refused key script has no message");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < events->size(); ++i) {
        const KeyEvent& e = (*events)[i];
        require(i == 0 || (*events)[i - 1].time <= e.time, "key events out of time order");
        require(e.time >= 0, "a key event before time 0");
        require(e.kind == KeyEvent::Kind::Close || (e.scanCode > 0 && e.scanCode < Scan::Count),
                "a key event with a bad scan code");
    }
    std::string again;
    const auto reread = parseKeyScript(keyScriptOf(*events), again);
    require(reread && sameEvents(*reread, *events), "a key script written back reads differently");
    return events;
}

std::optional<std::vector<ShotEvent>> checkedShots(std::string_view text) {
    std::string error;
    auto shots = parseShotScript(text, error);
    if (!shots) {
        require(error.rfind("GRIDFONT_SHOTS: cannot read '", 0) == 0, "a refused shot script has no message");
        return std::nullopt;
    }
    std::string written;
    for (std::size_t i = 0; i < shots->size(); ++i) {
        const ShotEvent& s = (*shots)[i];
        require(i == 0 || (*shots)[i - 1].time <= s.time, "shots out of time order");
        require(!s.file.empty(), "a shot without a file name");
        require(s.file.find_first_of(" \t\n") == std::string::npos, "a shot name with a space");
        written += timeText(s.time) + ":" + s.file + " ";
    }
    std::string again;
    const auto reread = parseShotScript(written, again);
    require(reread && reread->size() == shots->size(), "a shot script written back reads differently");
    for (std::size_t i = 0; i < shots->size(); ++i)
        require((*reread)[i].time == (*shots)[i].time && (*reread)[i].file == (*shots)[i].file,
                "a shot script written back reads differently");
    return shots;
}

// Splits at the first byte 0 (the rest after it, or empty).
std::string_view cut(std::string_view& rest) {
    const auto zero = rest.find('\0');
    const std::string_view head = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view{} : rest.substr(zero + 1);
    return head;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    keepArtifactsInStartDirectory(argc, argv);
    for (const char* name : {"GRIDFONT_KEYS", "GRIDFONT_SHOTS", "GRIDFONT_TIMEOUT", "GRIDFONT_SHOT"})
        unsetenv(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view keyText = cut(rest);
    const std::string_view shotText = cut(rest);
    const std::string_view program = rest;

    const auto events = checkedKeys(keyText);
    const auto shots = checkedShots(shotText);
    if (!events || !shots) return 0;

    // The backend reads its scripts from the environment, as in a program.
    std::string keys(keyText);
    std::string safeShots;
    const std::size_t shotCount = shots->empty() ? 0 : 1;  // each shot writes 800 x 600 pixels: slow
    for (std::size_t i = 0; i < shotCount; ++i)
        safeShots += timeText((*shots)[i].time) + ":s" + std::to_string(i) + ".png ";
    setenv("GRIDFONT_KEYS", keys.c_str(), 1);
    setenv("GRIDFONT_SHOTS", safeShots.c_str(), 1);
    state::resetRuntime();
    installBackend(makeHeadlessBackend());
    unsetenv("GRIDFONT_KEYS");
    unsetenv("GRIDFONT_SHOTS");

    // A headless run ends itself (exit 3) 60 virtual seconds after its last scripted event:
    // the program stops short of that, as a program whose script ends it would.
    const Microseconds end = events->empty() ? 0 : events->back().time;
    const Microseconds endShot = shotCount == 0 ? 0 : (*shots)[shotCount - 1].time;
    const Microseconds lastScripted = end > endShot ? end : endShot;
    const Microseconds stopAt = lastScripted + 60'000'000;

    InsideWorkspace inside;
    if (shotCount > 0) require(setScreenMode(ScreenMode800x600, 8, 1), "the screen mode is refused");
    double last = timerSeconds();
    require(last == 0.0, "the virtual clock does not start at 0");
    for (const char byte : program) {
        const auto b = static_cast<std::uint8_t>(byte);
        const double before = timerSeconds();
        const Microseconds longest = b < 0x40 ? 1000 : b < 0xC0 ? (b - 0x40) * 3000 : 99'000;
        if (static_cast<Microseconds>(before * 1e6 + 0.5) + longest + 1000 >= stopAt) break;
        if (b < 0x40) {
            keyDown(b & 0x7F);
            require(timerSeconds() > before,
                    "a key poll does not move the clock");
        } else if (b < 0xC0) {
            const std::int32_t ms = (b - 0x40) * 3;  // 0 .. 381 ms: both kinds of sleep
            sleepMs(ms);
            if (ms < 100) require(timerSeconds() >= before + ms / 1000.0 - 1e-9, "a short sleep ended early");
            require(timerSeconds() <= before + ms / 1000.0 + 1e-9, "a sleep overslept");
        } else {
            sleepMs(b & 1 ? 0 : 99);
        }
        require(timerSeconds() >= last, "the virtual clock went back");
        last = timerSeconds();
    }

    // Past the last event: every key holds its last scripted state.
    const auto now = static_cast<Microseconds>(timerSeconds() * 1e6 + 0.5);
    if (now < lastScripted + 1000)
        backend().sleep(shownPage(), (lastScripted + 1000 - now) / 1000 + 1, false, pressCount());
    std::array<bool, Scan::Count> held{};
    std::uint64_t presses = 0;
    for (const KeyEvent& e : *events) {
        if (e.kind != KeyEvent::Kind::Release) ++presses;
        if (e.kind != KeyEvent::Kind::Close) held[static_cast<std::size_t>(e.scanCode)] = e.kind == KeyEvent::Kind::Press;
    }
    require(state::input().held == held, "a key's state is not its last scripted event");
    require(pressCount() == presses, "the press count is not the scripted presses");
    for (std::size_t i = 0; i < shotCount; ++i) {
        const std::string name = "s" + std::to_string(i) + ".png";
        require(std::filesystem::exists(name), "a shot that fell due was not written");
        std::filesystem::remove(name);
    }
    return 0;
}
