// Load reports: what a load did, in a sentence, and where.
//
// The specified loadFont (loader.h) reports only through the record's status. The overload
// here loads exactly the same way (same record, same status) and also fills a LoadReport:
// a sentence for any outcome and the place it is about, so that a program can tell its
// user "font.ini:11: the colour depth is 16, the screen's is 32" instead of a status
// number. A description that cannot be opened still ends with DepthMismatch, as the
// loader's contract says, but its report says that the file is missing.
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/loader.h>
#include <gridfont/records.h>

namespace gridfont {

/// What one load did and where, filled by loadFont(fileName, font, report).
struct LoadReport {
    /// The record's status after the load (the same value as font.status).
    FontStatus status = FontStatus::Empty;
    /// One English sentence without a file prefix, e.g. "the colour depth is 16, the
    /// screen's is 32". Never empty after a load.
    std::string sentence;
    /// The file the sentence is about: the description (or BMFont file) given to the load.
    std::string file;
    /// The line of `file` the sentence is about, counted from 1; 0 when it is about the
    /// whole file (missing, empty, binary) or about a place past its end.
    std::int32_t line = 0;
    /// The setting, field or character concerned ("colour depth", "character 3 (code
    /// 68)", "page 1"); empty when the sentence is about the whole file.
    std::string setting;

    /// The report in the compilers' style: "file:line: sentence", or "file: sentence"
    /// when line is 0.
    std::string message() const;
};

/// Loads like loadFont(fileName, font) (loader.h) and fills report for any outcome,
/// including a record that was not Empty (nothing loaded, report.status its status).
/// If memory runs out, the load ends as loadFont's does (TooLarge, an empty glyph table)
/// and the report's sentence is "out of memory" (line 0, no setting).
void loadFont(const std::string& fileName, BitmapFont& font, LoadReport& report) noexcept;

/// Loads like loadFont(fileName, font, options) (loader.h: without a screen) and fills
/// report for any outcome; memory running out is reported as in the overload above.
void loadFont(const std::string& fileName, BitmapFont& font, const FontLoadOptions& options,
              LoadReport& report) noexcept;

}  // namespace gridfont
