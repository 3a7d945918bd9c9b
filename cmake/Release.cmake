# What a user gets: the install rules of both programs and the packages CPack makes of them.
#   Windows (cross build): JAHRTAB.EXE with its resources, LIESMICH.TXT, "Jahrbuch umwandeln.bat",
#     LICENSE.txt and the example year under Beispiel/2026 (decimal points) and
#     Beispiel/2026-Komma (decimal commas), packed as jahrtab-<version>-win64.zip.
#   Linux: bin/jahrtab, the man page (compressed), README, LICENSE, CHANGELOG, the Debian
#     copyright file and changelog, the example year under share/doc/jahrtab/examples/2026
#     (decimal points) and examples/2026-Komma (decimal commas), packed as
#     jahrtab-<version>-linux-x86_64.tar.gz and a .deb (which passes lintian).
# `cmake --install <build> --prefix <folder>` lays out the same files without packing them.
include(GNUInstallDirs)

set(_generated ${CMAKE_BINARY_DIR}/generated)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The example year with decimal commas, as a program set to German regional settings writes it.
add_custom_command(OUTPUT ${_generated}/Beispiel-Komma/_SO2026.TXT
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/comma_year.py
                           ${CMAKE_SOURCE_DIR}/examples/2026 ${_generated}/Beispiel-Komma 2026
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/comma_year.py
                           ${CMAKE_SOURCE_DIR}/tools/export_codes.py
                           ${CMAKE_SOURCE_DIR}/vocabulary/exports.h
                   COMMENT "The example year with decimal commas")
add_custom_target(jahrtab_comma_example ALL DEPENDS ${_generated}/Beispiel-Komma/_SO2026.TXT)

if(WIN32)

  # The icon, drawn by our own script (16 to 256 pixels).
  set(JAHRTAB_ICON_FILE ${_generated}/jahrtab.ico)
  add_custom_command(OUTPUT ${JAHRTAB_ICON_FILE}
                     COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/draw_icon.py
                             ${JAHRTAB_ICON_FILE}
                     DEPENDS ${CMAKE_SOURCE_DIR}/tools/draw_icon.py
                     COMMENT "Drawing the icon")

  # Version block, manifest and icon bound into the program.
  set(JAHRTAB_VERSION_4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(JAHRTAB_MANIFEST_FILE ${_generated}/jahrtab.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/platform/win32/jahrtab.manifest.in ${JAHRTAB_MANIFEST_FILE}
                 @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/platform/win32/jahrtab.rc.in ${_generated}/jahrtab.rc @ONLY)
  target_sources(jahrtab PRIVATE ${_generated}/jahrtab.rc)
  set_source_files_properties(${_generated}/jahrtab.rc PROPERTIES
                              OBJECT_DEPENDS "${JAHRTAB_ICON_FILE};${JAHRTAB_MANIFEST_FILE}")

  # The texts for Windows users: Windows-1252 with CR LF, kept here as UTF-8 with LF.
  configure_file(${CMAKE_SOURCE_DIR}/docs/LIESMICH.TXT.in ${_generated}/LIESMICH.utf8.txt @ONLY)
  add_custom_command(OUTPUT ${_generated}/LIESMICH.TXT
                     COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/windows_text.py
                             ${_generated}/LIESMICH.utf8.txt ${_generated}/LIESMICH.TXT
                     DEPENDS ${_generated}/LIESMICH.utf8.txt
                             ${CMAKE_SOURCE_DIR}/tools/windows_text.py
                     COMMENT "LIESMICH.TXT in Windows-1252 with CR LF")
  add_custom_target(jahrtab_windows_texts ALL DEPENDS ${_generated}/LIESMICH.TXT)
  # The starter looks for the exports by their codes, from vocabulary/exports.h.
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/export_codes.py
                  OUTPUT_VARIABLE JAHRTAB_EXPORT_CODES OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE " " ";" _export_codes "${JAHRTAB_EXPORT_CODES}")
  list(LENGTH _export_codes JAHRTAB_EXPORT_COUNT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/vocabulary/exports.h ${CMAKE_SOURCE_DIR}/tools/export_codes.py)
  configure_file("${CMAKE_SOURCE_DIR}/platform/win32/Jahrbuch umwandeln.bat.in"
                 "${_generated}/Jahrbuch umwandeln.bat" @ONLY NEWLINE_STYLE CRLF)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${_generated}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

  # Everything at the top of the unpacked folder, where the user starts it.
  install(PROGRAMS $<TARGET_FILE:jahrtab> DESTINATION . RENAME JAHRTAB.EXE)
  install(FILES ${_generated}/LIESMICH.TXT "${_generated}/Jahrbuch umwandeln.bat"
                ${_generated}/LICENSE.txt
          DESTINATION .)
  # The example year twice: with decimal points, and with commas for German regional settings.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/2026/ DESTINATION Beispiel/2026
          FILES_MATCHING PATTERN "_*.TXT")
  install(DIRECTORY ${_generated}/Beispiel-Komma/ DESTINATION Beispiel/2026-Komma
          FILES_MATCHING PATTERN "_*.TXT")

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME jahrtab-${PROJECT_VERSION}-win64)
  # Unpacked with Explorer's "Alle extrahieren", the zip gets a folder of its name anyway.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  configure_file(${CMAKE_SOURCE_DIR}/docs/jahrtab.1.in ${_generated}/jahrtab.1 @ONLY)
  # Debian's policy: the man page compressed (gzip -9n: no name, no time, the same bytes on every
  # build), a copyright file and a changelog of the package in its own format.
  add_custom_command(OUTPUT ${_generated}/jahrtab.1.gz
                     COMMAND gzip -9nkf ${_generated}/jahrtab.1
                     DEPENDS ${_generated}/jahrtab.1
                     COMMENT "The man page, compressed")
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE _licence)
  string(REGEX REPLACE "\n+$" "" _licence "${_licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" _licence "${_licence}")
  string(REPLACE "\n" "\n " _licence " ${_licence}")
  file(WRITE ${_generated}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: jahrtab\n\n"
       "Files: *\n"
       "Copyright: ${JAHRTAB_COPYRIGHT_YEAR} ${JAHRTAB_COPYRIGHT_HOLDER}\n"
       "License: Expat\n${_licence}\n")
  execute_process(COMMAND date -u -R -d ${JAHRTAB_RELEASE_DATE}
                  OUTPUT_VARIABLE _release_date OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  file(WRITE ${_generated}/changelog
       "jahrtab (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Version ${PROJECT_VERSION}; its changes are in CHANGELOG.md beside this file.\n\n"
       " -- ${JAHRTAB_COPYRIGHT_HOLDER} <jahrtab@example.org>  ${_release_date}\n")
  add_custom_command(OUTPUT ${_generated}/changelog.gz
                     COMMAND gzip -9nkf ${_generated}/changelog
                     DEPENDS ${_generated}/changelog
                     COMMENT "The package's changelog, compressed")
  add_custom_target(jahrtab_linux_docs ALL
                    DEPENDS ${_generated}/jahrtab.1.gz ${_generated}/changelog.gz)
  install(TARGETS jahrtab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_generated}/jahrtab.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
                ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${_generated}/copyright ${_generated}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot-info.png
                ${CMAKE_SOURCE_DIR}/docs/screenshot-error.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  # The example year, to try the program on (the man page names the folders): with decimal
  # points, and with commas for a German locale.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/2026/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/2026
          FILES_MATCHING PATTERN "_*.TXT")
  install(DIRECTORY ${_generated}/Beispiel-Komma/
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/2026-Komma FILES_MATCHING PATTERN "_*.TXT")

  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME jahrtab-${PROJECT_VERSION}-linux-x86_64)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  # The C++ runtime is linked in: the C library is all it needs (worked out by dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The lines under the summary (which CPack puts first): each shorter than 80 characters.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "JAHRTAB reads the thirteen tab-separated exports of a year (the observer's\n"
      "place, the sun with its twilights, the moon, the eight planets, the Great Red\n"
      "Spot of Jupiter and the phenomena of its four moons) and writes one sectioned\n"
      "year file for the year-book tools of amateur astronomers. It speaks German.")
  string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
endif()

set(CPACK_PACKAGE_NAME jahrtab)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${JAHRTAB_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${JAHRTAB_COPYRIGHT_HOLDER} <jahrtab@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
