// The specified loadFont on the screen (with and without a report): the depth is the
// screen's, and a description's BMP picture is drawn onto the work page and cut from
// there, the screen saved before and put back after. The font core (loader.cpp) does the
// rest; it reaches the screen only through the ScreenLoad made here.
#include <gridfont/loader.h>

#include <gridfont/blit.h>
#include <gridfont/bmp.h>
#include <gridfont/load_report.h>
#include <gridfont/screen.h>
#include "fontlib/detail/font_load.h"
#include "runtime/detail/screen_surface.h"

namespace gridfont {

namespace {

class ScreenLoadHere final : public detail::ScreenLoad {
public:
    ScreenLoadHere() = default;
    ScreenLoadHere(const ScreenLoadHere&) = delete;
    ScreenLoadHere& operator=(const ScreenLoadHere&) = delete;
    ~ScreenLoadHere() override { restore(); }

    bool screenOpen() const override { return screenIsOpen(); }
    std::int32_t screenBytesPerPixel() const override { return screenInfo().bytesPerPixel; }

    FontStatus bringPicture(const std::string& path) override {
        if (!saveScreen()) return FontStatus::TooLarge;
        return loadBmp(path.c_str()) ? FontStatus::Loaded : FontStatus::PictureUnreadable;
    }

    detail::Surface pictureSurface() const override { return detail::screenSurface(); }

    void restore() override {
        if (savedScreen_ == nullptr) return;
        putImage(nullptr, 0, 0, savedScreen_, BlitMode::PSet);
        imageDestroy(savedScreen_);
        savedScreen_ = nullptr;
        restoreView(savedView_);
    }

private:
    // Keeps what the screen shows. The whole screen is saved, cut from and restored
    // whatever view a caller had set, so that the screen comes back exactly (the view is
    // put back too). False when no image could be made for it; the screen is then left
    // alone.
    bool saveScreen() {
        const ScreenInfo s = screenInfo();
        savedScreen_ = imageCreate(s.width, s.height, 0, s.depth, ImageFillMask);
        if (savedScreen_ == nullptr) return false;
        savedView_ = currentView();
        setView(0, 0, s.width - 1, s.height - 1);
        // The whole screen always lies inside itself: the copy cannot be refused.
        (void)getRect(nullptr, 0, 0, s.width - 1, s.height - 1, savedScreen_);
        return true;
    }

    ImageBuffer* savedScreen_ = nullptr;
    ViewRect savedView_;
};

// Nothing here allocates: the target holds default options, and loadRecord is the boundary.
void loadOnScreen(const std::string& fileName, BitmapFont& font, LoadReport* report) noexcept {
    ScreenLoadHere screen;
    detail::LoadTarget target;
    target.screen = &screen;
    target.depth = screenInfo().depth;
    detail::loadRecord(fileName, font, target, report);
}

}  // namespace

void loadFont(const std::string& fileName, BitmapFont& font) noexcept { loadOnScreen(fileName, font, nullptr); }

void loadFont(const std::string& fileName, BitmapFont& font, LoadReport& report) noexcept {
    loadOnScreen(fileName, font, &report);
}

}  // namespace gridfont
