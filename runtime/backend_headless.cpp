// The headless backend: no window, a virtual clock, scripted keys and PNG screenshots.
//
// Virtual time moves only when the program sleeps (the full length, or up to the scripted
// press that ends a wait for a key) and by 1 ms at every keyDown, so a run is the same
// every time and takes no real time. Scripted events take effect as the clock reaches them.
//
// Screenshots are of the page the runtime hands in with each call (ShownPage, the visible
// one), taken only while no screen lock is held.
//
// A run always ends by itself: at GRIDFONT_TIMEOUT when it is set, else IdleLimit of
// virtual time after the last scripted key event or screenshot (from 0 without scripts),
// with exit code 3 and a message; a wait for a key that the script can no longer end
// stops at once. GRIDFONT_SHOT is written on those exits too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "runtime/detail/backend.h"
#include "runtime/detail/headless_script.h"
#include "runtime/detail/png_writer.h"

namespace gridfont {

namespace {

constexpr Microseconds KeyPollCost = 1000;
// Long enough for any scripted run to finish what it was doing after its last event.
constexpr Microseconds IdleLimit = 60'000'000;

[[noreturn]] void scriptError(const std::string& message) {
    std::fprintf(stderr, "gridfont: %s\n", message.c_str());
    std::exit(2);
}

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend() {
        std::string error;
        if (const char* keys = std::getenv("GRIDFONT_KEYS")) {
            auto parsed = parseKeyScript(keys, error);
            if (!parsed) scriptError(error);
            events_ = std::move(*parsed);
        }
        if (const char* shots = std::getenv("GRIDFONT_SHOTS")) {
            auto parsed = parseShotScript(shots, error);
            if (!parsed) scriptError(error);
            shots_ = std::move(*parsed);
        }
        if (const char* timeout = std::getenv("GRIDFONT_TIMEOUT")) {
            auto parsed = parseVirtualTime(timeout);
            if (!parsed) scriptError("GRIDFONT_TIMEOUT: cannot read '" + std::string(timeout) +
                                     "' (expected seconds)");
            stopAt_ = *parsed;
        } else {
            Microseconds last = 0;
            if (!events_.empty()) last = std::max(last, events_.back().time);
            if (!shots_.empty()) last = std::max(last, shots_.back().time);
            lastScripted_ = last;
            stopAt_ = last > std::numeric_limits<Microseconds>::max() - IdleLimit
                           ? std::numeric_limits<Microseconds>::max()
                           : last + IdleLimit;
        }
        if (const char* shot = std::getenv("GRIDFONT_SHOT")) finalShot_ = shot;
        applyEventsUpTo(0);
    }

    const char* name() const override { return "headless"; }

    void desktopSize(std::int32_t& width, std::int32_t& height) override {
        width = 1024;
        height = 768;
    }

    void screenOpened(std::int32_t, std::int32_t) override {}

    void refresh(const ShownPage& shown, bool) override {
        if (!shown.locked) takeDueShots(shown);
    }

    void keyPolled(const ShownPage& shown) override { advanceTo(now_ + KeyPollCost, shown); }

    double seconds() override { return static_cast<double>(now_) / 1e6; }

    void sleep(const ShownPage& shown, std::int64_t ms, bool endOnPress, std::uint64_t pressesBefore) override {
        const Microseconds limit =
            ms < 0 ? std::numeric_limits<Microseconds>::max() : now_ + ms * 1000;
        if (!endOnPress) {
            advanceTo(limit, shown);
            return;
        }
        // Step from event to event until a press arrives or the limit is reached.
        while (pressCount() == pressesBefore) {
            if (next_ >= events_.size()) {
                if (ms < 0) {
                    if (!lastScripted_) advanceTo(stopAt_, shown);
                    std::fprintf(stderr,
                                 "gridfont: headless run waits for a key at %.3f s, and the "
                                 "key script has no more presses\n",
                                 seconds());
                    stopRun(shown);
                }
                advanceTo(limit, shown);
                return;
            }
            const Microseconds at = std::max(events_[next_].time, now_);
            if (at > limit) {
                advanceTo(limit, shown);
                return;
            }
            advanceTo(at, shown);
        }
    }

    void programEnding(const ShownPage& shown, std::int32_t) override {
        takeDueShots(shown);
        if (!finalShot_.empty()) writeShot(finalShot_, shown);
    }

private:
    // A run that cannot go on: the screenshots it would have written at its end, exit 3.
    [[noreturn]] void stopRun(const ShownPage& shown) {
        programEnding(shown, 3);
        std::exit(3);
    }

    void advanceTo(Microseconds target, const ShownPage& shown) {
        if (target >= stopAt_) {
            now_ = stopAt_;
            applyEventsUpTo(now_);
            if (lastScripted_)
                std::fprintf(stderr,
                             "gridfont: headless run stopped at %.3f s of virtual time, %.0f s "
                             "after the last scripted event (GRIDFONT_KEYS can end it sooner, "
                             "GRIDFONT_TIMEOUT sets another limit)\n",
                             seconds(), static_cast<double>(IdleLimit) / 1e6);
            else
                std::fprintf(stderr,
                             "gridfont: headless run stopped at GRIDFONT_TIMEOUT (%.3f s)\n",
                             seconds());
            stopRun(shown);
        }
        if (target > now_) now_ = target;
        applyEventsUpTo(now_);
        // A shot that falls inside a screen lock waits for the unlock, as a display would.
        if (!shown.locked) takeDueShots(shown);
    }

    void applyEventsUpTo(Microseconds time) {
        for (; next_ < events_.size() && events_[next_].time <= time; ++next_) {
            const KeyEvent& e = events_[next_];
            switch (e.kind) {
            case KeyEvent::Kind::Press: keyPressed(e.scanCode); break;
            case KeyEvent::Kind::Release: keyReleased(e.scanCode); break;
            case KeyEvent::Kind::Close: closeButtonClicked(); break;
            }
        }
    }

    void takeDueShots(const ShownPage& shown) {
        for (; nextShot_ < shots_.size() && shots_[nextShot_].time <= now_; ++nextShot_)
            writeShot(shots_[nextShot_].file, shown);
    }

    static void writeShot(const std::string& file, const ShownPage& shown) {
        const ImageLayout& page = shown.page;
        const bool written = page.pixels != nullptr && shown.palette != nullptr &&
                             writePngRgb(file, page.width, page.height, layoutAsRgb(page, *shown.palette));
        if (!written)
            std::fprintf(stderr, "gridfont: cannot write screenshot %s\n", file.c_str());
    }

    std::vector<KeyEvent> events_;
    std::vector<ShotEvent> shots_;
    std::size_t next_ = 0;
    std::size_t nextShot_ = 0;
    Microseconds stopAt_ = 0;                   // where the run stops
    std::optional<Microseconds> lastScripted_;  // set when that is the default limit
    std::string finalShot_;
    Microseconds now_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace gridfont
