# Install rules: `cmake --install BUILD --prefix P` puts
#   P/include/gridfont/*.h                 the public headers (never the detail/ folders)
#   P/lib/libgridfont_*.a                  the static libraries
#   P/lib/cmake/gridfont/                  the CMake package: find_package(gridfont 0.2)
#   P/lib/pkgconfig/gridfont.pc            pkg-config: the font library with PNG support
#   P/lib/pkgconfig/gridfont-nopng.pc      pkg-config: the font library, BMP pictures only
#   P/lib/pkgconfig/gridfont-fontcore.pc   pkg-config: fonts without a screen (PNG too), no SDL2
#   P/lib/pkgconfig/gridfont-pixels.pc     pkg-config: the pixel model alone, no SDL2
# The libraries are static, so what they link privately (zlib, libdeflate unless the
# decoder is built on zlib alone, and SDL2 when the window backend is built) is still needed when a program links them: the package finds both
# with find_dependency and the pkg-config files require them.
include(CMakePackageConfigHelpers)

set(gridfont_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/gridfont)

install(DIRECTORY runtime/include/gridfont png/include/gridfont fontlib/include/gridfont layout/include/gridfont
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "detail" EXCLUDE)

list(TRANSFORM gridfont_library_targets PREPEND gridfont_ OUTPUT_VARIABLE gridfont_installed_targets)
install(TARGETS ${gridfont_installed_targets} EXPORT gridfontTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT gridfontTargets NAMESPACE gridfont:: DESTINATION ${gridfont_cmake_dir})

if(GRIDFONT_PNG_ZLIB_ONLY)
  set(gridfont_png_libdeflate OFF)
else()
  set(gridfont_png_libdeflate ON)
endif()
configure_package_config_file(cmake/gridfontConfig.cmake.in
  ${PROJECT_BINARY_DIR}/gridfontConfig.cmake INSTALL_DESTINATION ${gridfont_cmake_dir})
# 0.x releases may change the interface between minor versions: a request for 0.2 is met
# by 0.2.z only; from 1.0 on, by any later release of the same major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/gridfontConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/gridfontConfig.cmake ${PROJECT_BINARY_DIR}/gridfontConfigVersion.cmake
        DESTINATION ${gridfont_cmake_dir})

# pkg-config: one template, two files. The prefix is found from the file's own place
# (pcfiledir), so it is right for `cmake --install --prefix` and for a moved tree.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(gridfont_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  set(gridfont_pc_prefix "\${pcfiledir}/..")
  string(REGEX MATCHALL "[^/]+" gridfont_libdir_parts "${CMAKE_INSTALL_LIBDIR}")
  foreach(part IN LISTS gridfont_libdir_parts)
    string(APPEND gridfont_pc_prefix "/..")
  endforeach()
endif()
# Each file: name | summary | libraries, each before those it needs | what it requires
# beyond zlib (libdeflate: the decoder or gzip fonts; sdl2: the screen's window backend) |
# whether it links the PNG decoder's helper thread.
set(gridfont_pc_runtime "-lgridfont_description -lgridfont_runtime -lgridfont_pixels")
set(gridfont_pc_variants
  "gridfont|the font library with PNG pictures, on its own graphics runtime|-lgridfont_layout_png -lgridfont_fontlib_png -lgridfont_fontcore_png -lgridfont_png ${gridfont_pc_runtime}|libdeflate sdl2|threads"
  "gridfont-nopng|the font library, BMP pictures only, on its own graphics runtime|-lgridfont_layout -lgridfont_fontlib -lgridfont_fontcore ${gridfont_pc_runtime}|libdeflate sdl2|"
  "gridfont-fontcore|fonts loaded and drawn into the program's own pixels, PNG pictures too, no screen|-lgridfont_fontcore_png -lgridfont_png -lgridfont_description -lgridfont_pixels|libdeflate|threads"
  "gridfont-pixels|the pixel model (images, blits, caller-owned targets), no screen|-lgridfont_pixels||")
foreach(variant IN LISTS gridfont_pc_variants)
  string(REPLACE "|" ";" variant "${variant}")
  list(GET variant 0 gridfont_pc_name)
  list(GET variant 1 gridfont_pc_summary)
  list(GET variant 2 gridfont_pc_libs)
  list(GET variant 3 gridfont_pc_needs)
  list(GET variant 4 gridfont_pc_threads)
  set(gridfont_pc_requires zlib)
  if(gridfont_pc_needs MATCHES "libdeflate" AND NOT GRIDFONT_PNG_ZLIB_ONLY)
    string(APPEND gridfont_pc_requires " libdeflate")
  endif()
  if(gridfont_pc_needs MATCHES "sdl2" AND GRIDFONT_WINDOW)
    string(APPEND gridfont_pc_requires " sdl2")
  endif()
  set(gridfont_pc_link_options "")
  if(gridfont_pc_threads AND NOT GRIDFONT_PNG_ZLIB_ONLY)
    string(APPEND gridfont_pc_link_options " -pthread")  # the decoder's helper thread
  endif()
  if(GRIDFONT_SANITIZE)
    string(APPEND gridfont_pc_link_options " -fsanitize=address,undefined")
  endif()
  configure_file(cmake/gridfont.pc.in ${PROJECT_BINARY_DIR}/${gridfont_pc_name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${gridfont_pc_name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
