# Install rules for the tools (GRIDFONT_INSTALL_TOOLS): `cmake --install` puts
#   P/bin/fontbake  P/bin/fontconv  P/bin/fontlint  P/bin/fontwiz
# beside the libraries. Included after programs/ and tools/, so a tool those folders
# already made is only installed; one they did not make (GRIDFONT_PROGRAMS or
# GRIDFONT_TOOLS off, as in a build of the libraries for a package) is built here from its
# own folder. The tools link the static libraries, so they need nothing from the build
# tree once installed; fontbake links FreeType's shared library.
if(NOT TARGET fontbake)
  find_package(Freetype)
  if(NOT FREETYPE_FOUND)
    message(FATAL_ERROR "GRIDFONT_INSTALL_TOOLS installs fontbake, which needs FreeType: install "
                        "it (Debian: libfreetype-dev) or configure with -DGRIDFONT_INSTALL_TOOLS=OFF")
  endif()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/fontbake ${PROJECT_BINARY_DIR}/tools/fontbake)
endif()
if(NOT TARGET fontconv)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/fontconv ${PROJECT_BINARY_DIR}/tools/fontconv)
endif()
if(NOT TARGET fontlint)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/fontlint ${PROJECT_BINARY_DIR}/tools/fontlint)
endif()
if(NOT TARGET fontwiz)
  add_subdirectory(${PROJECT_SOURCE_DIR}/wizard ${PROJECT_BINARY_DIR}/wizard)
endif()
install(TARGETS fontbake fontconv fontlint fontwiz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
