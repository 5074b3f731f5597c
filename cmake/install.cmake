# Install rules and the Debian package (scripts/package runs CPack).
install(TARGETS skarnoth skarndata skarnedit skarnconv skarnleague RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/skarnoth-newgame DESTINATION ${CMAKE_INSTALL_BINDIR})

# The readable sources skarndata builds a game from, as in the tree (the screens' own scripts
# stay behind: they make the .ans files, which are what a game needs).
set(skarn_datadir ${CMAKE_INSTALL_DATADIR}/skarnoth)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/catalogue DESTINATION ${skarn_datadir}
        FILES_MATCHING PATTERN "*.toml")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/screens DESTINATION ${skarn_datadir}
        FILES_MATCHING PATTERN "*.ans")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/text/ DESTINATION ${skarn_datadir}/text)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/SYSOP.md
              ${CMAKE_SOURCE_DIR}/docs/LEAGUE.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skarnoth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Skarnoth sysop <sysop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "multi-node BBS door game of space-opera street fighting, trading and starship combat")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
