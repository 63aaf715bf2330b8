// A detected grid as the wizard's defaults and as text for the user.
#include "wizard/sheet_defaults.h"

#include <cstdio>
#include <filesystem>

namespace gridfont::wizard {

namespace {

// The description goes to the current folder, named after the picture.
std::string fontNameFor(const std::string& pictureName) {
    return std::filesystem::path(pictureName).filename().replace_extension(".ini").string();
}

std::string hex(std::uint32_t v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, v);
    return text;
}

}  // namespace

DialogueDefaults defaultsFor(const std::string& pictureName, const SheetPicture& picture, const DetectedGrid& grid) {
    DialogueDefaults d;
    // An existing file is never offered, so that Enter cannot replace it.
    const std::string fontName = fontNameFor(pictureName);
    std::error_code error;
    if (!std::filesystem::exists(fontName, error)) d.fontName = fontName;
    d.firstCode = 32;
    d.pictureName = pictureName;
    d.depth = !picture.isPng && picture.bitsPerPixel <= 8 ? 8 : 32;
    if (!grid.found) return d;
    d.columns = grid.columns, d.rows = grid.rows;
    d.width = grid.cellWidth, d.height = grid.cellHeight;
    d.gapX = grid.gapX, d.gapY = grid.gapY;
    d.left = grid.left, d.top = grid.top;
    return d;
}

std::string describeFound(const std::string& pictureName, const DetectedGrid& grid, const DialogueDefaults& offered) {
    // Enter at the first question writes no file when no name is offered; say why.
    const std::string unnamed =
        offered.fontName ? "" : fontNameFor(pictureName) + " is already here, so type the new font's name.\n";
    if (!grid.found) return "No regular grid of characters was found in " + pictureName + ".\n" + unnamed;
    std::string text = "Found in " + pictureName + ": " + std::to_string(grid.columns) + " columns and " +
                       std::to_string(grid.rows) + " rows of " + std::to_string(grid.cellWidth) + " x " +
                       std::to_string(grid.cellHeight) + " pixel cells, gaps " + std::to_string(grid.gapX) +
                       " across and " + std::to_string(grid.gapY) + " down, the grid starting at (" +
                       std::to_string(grid.left) + ", " + std::to_string(grid.top) + ").\n";
    text += "Background (mask) colour " + hex(grid.background & 0xFFFFFF, 6) +
            ((grid.background >> 24) == 0 ? " (transparent)" : "") +
            (grid.hasGridLines ? "; grid lines of colour " + hex(grid.gridLineColour & 0xFFFFFF, 6) : "") + "; " +
            std::to_string(grid.emptyCells.size()) + " empty cells";
    for (std::size_t i = 0; i < grid.emptyCells.size() && i < 12; ++i)
        text += (i == 0 ? " (" : ", ") + std::to_string(grid.emptyCells[i]);
    if (grid.emptyCells.size() > 12) text += ", ...";
    if (!grid.emptyCells.empty()) text += ")";
    text += ".\nPress Enter at a question to accept the value in brackets.\n" + unnamed;
    return text;
}

}  // namespace gridfont::wizard
