# Install rules and the Debian package (scripts/package runs CPack).

# The package carries the game's own version, the one its title screen shows.
file(STRINGS ${CMAKE_SOURCE_DIR}/game/session/title.cpp skarn_version_line
     REGEX "kVersion = \"[^\"]+\"")
string(REGEX MATCH "\"([^\"]+)\"" skarn_version_quoted "${skarn_version_line}")
set(SKARNOTH_VERSION "${CMAKE_MATCH_1}")
if(NOT SKARNOTH_VERSION)
  message(FATAL_ERROR "game/session/title.cpp names no kVersion: the package has no version")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/game/session/title.cpp)

set(SKARNOTH_PACKAGE_VERSION "" CACHE STRING "The Debian package's version (empty: the game's own)")
set(SKARNOTH_MAINTAINER "Skarnoth developers <maintainers@skarnoth.org>"
    CACHE STRING "The Debian package's maintainer, as name <address>")
# Debian puts games in games/ of the prefix (/usr/games, /usr/local/games).
set(SKARNOTH_GAMESDIR games CACHE STRING "Where the programs go, under the prefix")
set(SKARNOTH_MANPAGES AUTO CACHE STRING "Build the manual pages with scdoc: ON, OFF, or AUTO (when found)")
set_property(CACHE SKARNOTH_MANPAGES PROPERTY STRINGS ON OFF AUTO)

install(TARGETS skarnoth skarndata skarnedit skarnconv skarnleague RUNTIME DESTINATION ${SKARNOTH_GAMESDIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/skarnoth-newgame DESTINATION ${SKARNOTH_GAMESDIR})

# The readable sources skarndata builds a game from, as in the tree (the screens' own scripts
# stay behind: they make the .ans files, which are what a game needs).
set(skarn_datadir ${CMAKE_INSTALL_DATADIR}/skarnoth)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/catalogue DESTINATION ${skarn_datadir}
        FILES_MATCHING PATTERN "*.toml")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/screens DESTINATION ${skarn_datadir}
        FILES_MATCHING PATTERN "*.ans" PATTERN art EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/text/ DESTINATION ${skarn_datadir}/text)

# Debian's documents of a package: its copyright and its changelog, compressed as Debian wants
# (the most, no time stamp, so that two builds make the same file).
find_program(SKARN_GZIP gzip REQUIRED)
set(skarn_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${skarn_changelog_gz}
  COMMAND ${SKARN_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${skarn_changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(skarn_changelog ALL DEPENDS ${skarn_changelog_gz})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/SYSOP.md
              ${CMAKE_SOURCE_DIR}/docs/LEAGUE.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${skarn_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(SKARNOTH_STATIC AND NOT SKARNOTH_SANITIZE)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME skarnoth)
endif()

# The manual pages, one for each program: packaging/man/PROGRAM.SECTION.scd. A new program's page
# is one more line here.
set(SKARNOTH_MANUAL_PAGES
    skarnoth.6
    skarndata.6
    skarnedit.8
    skarnconv.8
    skarnoth-newgame.8
    skarnleague.8)
if(NOT SKARNOTH_MANPAGES STREQUAL "OFF")
  if(SKARNOTH_MANPAGES STREQUAL "ON")
    find_program(SKARN_SCDOC scdoc REQUIRED)
  else()
    find_program(SKARN_SCDOC scdoc)
  endif()
  if(NOT SKARN_SCDOC)
    message(STATUS "scdoc not found: no manual pages (scripts/deps package installs it)")
  endif()
endif()
set(SKARNOTH_MANUAL_PAGES_BUILT OFF)
if(SKARN_SCDOC AND NOT SKARNOTH_MANPAGES STREQUAL "OFF")
  set(SKARNOTH_MANUAL_PAGES_BUILT ON)
  set(skarn_man_outputs)
  foreach(page ${SKARNOTH_MANUAL_PAGES})
    string(REGEX MATCH "[^.]+$" section ${page})
    set(source ${CMAKE_SOURCE_DIR}/packaging/man/${page}.scd)
    set(out ${CMAKE_BINARY_DIR}/man/${page})
    # The game's version goes into each page's footer.
    configure_file(${source} ${out}.scd @ONLY)
    add_custom_command(
      OUTPUT ${out} ${out}.gz
      COMMAND ${SKARN_SCDOC} < ${out}.scd > ${out}
      COMMAND ${SKARN_GZIP} -9nc ${out} > ${out}.gz
      DEPENDS ${out}.scd
      COMMENT "Manual page ${page}")
    list(APPEND skarn_man_outputs ${out} ${out}.gz)
    install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(skarn_manpages ALL DEPENDS ${skarn_man_outputs})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skarnoth)
if(SKARNOTH_PACKAGE_VERSION)
  set(CPACK_PACKAGE_VERSION ${SKARNOTH_PACKAGE_VERSION})
else()
  set(CPACK_PACKAGE_VERSION ${SKARNOTH_VERSION})
endif()
set(CPACK_PACKAGE_CONTACT "${SKARNOTH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-node BBS door game of space-opera fights and trade")
# Read here rather than named as CPack's description file, which CPack hands to the Debian
# generator with its apostrophes turned into XML entities.
file(READ ${CMAKE_SOURCE_DIR}/packaging/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
