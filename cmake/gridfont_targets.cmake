# The libraries as their users name them. Inside this build and through add_subdirectory
# or FetchContent the ALIAS targets below give the same names that the installed CMake
# package's imported targets have, so a consumer's CMakeLists reads the same either way:
#
#   gridfont::pixels        the pixel model: images, colour conversion, blits, built-in
#                           character shapes, caller-owned targets; no screen, no SDL2
#   gridfont::runtime       graphics runtime on gridfont::pixels: screen, pages, view,
#                           the specified image and blit calls, BMP, keys, clock
#   gridfont::png           the PNG decoder (on gridfont::pixels)
#   gridfont::fontcore      fonts without a screen, BMP pictures only: loading with
#                           FontLoadOptions, drawing into caller-owned targets
#   gridfont::fontcore_png  the same with PNG pictures
#   gridfont::fontlib       the font library, BMP pictures only (gridfont::fontcore and
#                           the screen's calls, on gridfont::runtime)
#   gridfont::fontlib_png   the font library with PNG pictures
#   gridfont::description   the description file's text format (pulled in by fontcore)
#   gridfont::layout        the text layout layer over gridfont::fontlib
#   gridfont::layout_png    the text layout layer over gridfont::fontlib_png
#
# The public headers need C++20, so every library asks its users for it.
set(gridfont_library_targets pixels runtime png description fontcore fontcore_png fontlib fontlib_png layout
    layout_png)
foreach(name IN LISTS gridfont_library_targets)
  add_library(gridfont::${name} ALIAS gridfont_${name})
  set_target_properties(gridfont_${name} PROPERTIES EXPORT_NAME ${name})
  target_compile_features(gridfont_${name} PUBLIC cxx_std_20)
endforeach()

# Libraries built with the sanitizers need their runtimes in every program that links them.
if(GRIDFONT_SANITIZE)
  target_link_options(gridfont_pixels INTERFACE -fsanitize=address,undefined)
endif()
