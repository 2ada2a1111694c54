# `cmake --install`: the three programs, the help file where FindHelpFile looks beside an
# installed program (../share/orvo669/), the manual pages and the README; and a Debian package
# of the same with CPack (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

install(TARGETS orvo669 orvo669-render orvo669-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/app/ORVOHELP.HLP
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvo669)
if(ORVO_MAN_PAGES_COMPRESSED)
    install(FILES ${ORVO_MAN_PAGES_COMPRESSED} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(ORVO_PACKAGE_MAINTAINER "ORVO 669 Composer team <orvo669@localhost>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_NAME orvo669)
set(CPACK_PACKAGE_VENDOR "ORVO 669 Composer team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ORVO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "composer for 669 music modules in the terminal, with an emulated Gravis Ultrasound")
set(CPACK_PACKAGE_DESCRIPTION
    "ORVO 669 Composer re-creates a DOS-era composer for 669 modules as a terminal program: a \
text-mode windowing interface to load, edit, play and save modules through an emulated Gravis \
Ultrasound GF1 card. orvo669-render renders a module to WAV or FLAC through the same player and \
card; orvo669-import makes a 669 module of a MOD, S3M, XM, IT or other libxmp module.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the Debian packages of the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
