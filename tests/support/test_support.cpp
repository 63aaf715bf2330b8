/*
 * Support code for tests: it resets the runtime onto a headless backend, runs built programs as
 * child processes, and judges their screenshots against stored pictures. Paths to goldens and
 * shared data start from projectRoot, which is fixed at build time when GRIDFONT_SOURCE_DIR is
 * defined and is otherwise the current directory. Both pictures of a comparison pass through the
 * same libpng reader, so they meet in one packed RGB form. Failures come back as values: an empty
 * optional, -1 or a sentence.
 */
#include "tests/support/test_support.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/detail/backend.h"
#include "runtime/detail/runtime_state.h"

namespace gridfont::testing {

void freshRuntime() {
    state::resetRuntime();
    installBackend(makeHeadlessBackend());
}

std::filesystem::path projectRoot() {
#ifdef GRIDFONT_SOURCE_DIR
    return GRIDFONT_SOURCE_DIR;
#else
    return std::filesystem::current_path();
#endif
}

std::optional<std::filesystem::path> sharedTestData(const std::string& sub) {
    std::filesystem::path base;
    if (const char* env = std::getenv("GRIDFONT_TESTDATA")) base = env;
    else base = projectRoot() / ".." / "shared" / "testdata";
    const auto path = base / sub;
    std::error_code ec;
    // The error_code overload turns a missing or unreadable directory into nullopt instead of an
    // exception.
    if (!std::filesystem::is_directory(path, ec)) return std::nullopt;
    return path;
}

std::optional<RgbPicture> readPngWithLibpng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, so the format must be set first; at three bytes a
    // pixel, a 10x4 picture needs 120 bytes.
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the 3 * i indexing below relies on.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    RgbPicture out;
    out.width = static_cast<std::int32_t>(image.width);
    out.height = static_cast<std::int32_t>(image.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (std::size_t i = 0; i < out.rgb.size(); ++i)
        out.rgb[i] = static_cast<std::uint32_t>(buffer[3 * i] << 16 | buffer[3 * i + 1] << 8 |
                                                buffer[3 * i + 2]);
    return out;
}

}  // namespace gridfont::testing

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace gridfont::testing {

int runProgram(const std::filesystem::path& program,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::filesystem::path& workingDirectory) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("GRIDFONT_VIDEO", "headless", 1);
        ::setenv("GRIDFONT_TIMEOUT", "600", 1);
        for (const char* name : {"GRIDFONT_KEYS", "GRIDFONT_SHOT", "GRIDFONT_SHOTS"}) ::unsetenv(name);
        // Applied last, so an entry from the caller overrides the defaults and the unsetting
        // above.
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        // _exit keeps the child from running the exit handlers and flushing the stdio buffers it
        // inherited from the test process. The caller sees 126 or 127 as an ordinary exit code.
        if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit code and also yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path freshTempDirectory(const std::string& name) {
    // The process id keeps test processes running at once apart; the same name used again in one
    // process empties the earlier directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gridfont_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string compareWithGolden(const std::filesystem::path& shot, const std::string& goldenName) {
    const auto goldenPath = projectRoot() / "tests" / "golden" / goldenName;
    // Rewriting a golden picture is a deliberate step: the test still fails, so a run
    // with the variable set can never pass by itself.
    if (const char* update = std::getenv("GRIDFONT_UPDATE_GOLDENS"); update && *update == '1') {
        std::error_code ec;
        std::filesystem::copy_file(shot, goldenPath, std::filesystem::copy_options::overwrite_existing, ec);
        return ec ? "cannot rewrite " + goldenPath.string()
                  : "rewrote " + goldenPath.string() + " from the screenshot: look at it, then commit it";
    }
    const auto golden = readPngWithLibpng(goldenPath);
    if (!golden) return "cannot read the golden picture " + goldenPath.string();
    const auto actual = readPngWithLibpng(shot);
    if (!actual) return "cannot read the screenshot " + shot.string();
    std::ostringstream out;
    // Sizes must match before the loop below, which indexes both pictures with one counter.
    if (actual->width != golden->width || actual->height != golden->height) {
        out << "size " << actual->width << "x" << actual->height << " instead of " << golden->width
            << "x" << golden->height;
        return out.str();
    }
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < actual->rgb.size(); ++i)
        if (actual->rgb[i] != golden->rgb[i] && differing++ == 0) first = i;
    if (differing == 0) return {};
    // The index becomes column and row: 25 in a picture 10 wide is (5, 2). Hex starts only after
    // these decimal numbers.
    out << differing << " pixels differ from " << goldenName << ", the first at ("
        << first % actual->width << ", " << first / actual->width << "): " << std::hex << "0x"
        << actual->rgb[first] << " instead of 0x" << golden->rgb[first] << "; screenshot kept at "
        << shot.string();
    return out.str();
}

}  // namespace gridfont::testing
