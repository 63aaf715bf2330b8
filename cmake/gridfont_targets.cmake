# The libraries as their users name them. Inside this build and through add_subdirectory
# or FetchContent the ALIAS targets below give the same names that the installed CMake
# package's imported targets have, so a consumer's CMakeLists reads the same either way:
#
#   gridfont::runtime      graphics runtime: screen, images, blits, BMP, keys, clock
#   gridfont::png          the PNG decoder (needs the runtime)
#   gridfont::fontlib      the font library, BMP pictures only
#   gridfont::fontlib_png  the font library with PNG pictures
#   gridfont::description  the description file's text format (pulled in by fontlib)
#   gridfont::layout       the text layout layer over gridfont::fontlib
#   gridfont::layout_png   the text layout layer over gridfont::fontlib_png
#
# The public headers need C++20, so every library asks its users for it.
set(gridfont_library_targets runtime png description fontlib fontlib_png layout layout_png)
foreach(name IN LISTS gridfont_library_targets)
  add_library(gridfont::${name} ALIAS gridfont_${name})
  set_target_properties(gridfont_${name} PROPERTIES EXPORT_NAME ${name})
  target_compile_features(gridfont_${name} PUBLIC cxx_std_20)
endforeach()

# Libraries built with the sanitizers need their runtimes in every program that links them.
if(GRIDFONT_SANITIZE)
  target_link_options(gridfont_runtime INTERFACE -fsanitize=address,undefined)
endif()
