# The Debian package "trv-suite": everything the targets install (programs,
# libraries, the CUPS backend, tools, and whatever entries later targets add),
# plus the man pages, desktop entries, icons and documents installed here.
# Build it with `make package`, which configures a tree for the prefix /usr:
# several install rules bake absolute paths (the backend's program, the
# command link) at configure time.
set(TRV_PACKAGE_NAME trv-suite)
set(TRV_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${TRV_PACKAGE_NAME})
set(TRV_PACKAGE_OUT ${CMAKE_BINARY_DIR}/packaging)

# Man pages and the changelog go in compressed with gzip -9n (no name, no
# time stamp), so the same sources give the same package bytes.
set(trv_man_pages K3621.1 K3614.1 k3621-setup-printer.1 m5133.1 jconv.1 ConcatPDF.1 DecryptPDF.1)
set(trv_gz_files)
foreach(page ${trv_man_pages})
  set(gz ${TRV_PACKAGE_OUT}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRV_PACKAGE_OUT}/man
    COMMAND sh -c "gzip -9nc '${CMAKE_SOURCE_DIR}/docs/man/${page}' > '${gz}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page} VERBATIM)
  list(APPEND trv_gz_files ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog_gz ${TRV_PACKAGE_OUT}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TRV_PACKAGE_OUT}
  COMMAND sh -c "gzip -9nc '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${changelog_gz}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(trv_package_files ALL DEPENDS ${trv_gz_files} ${changelog_gz})

# Desktop entries start the programs where they are installed.
foreach(program K3621 K3614)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${program}.desktop.in ${TRV_PACKAGE_OUT}/${program}.desktop @ONLY)
  install(FILES ${TRV_PACKAGE_OUT}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
# What lintian reports on purpose, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${TRV_PACKAGE_NAME})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/k3621.svg ${CMAKE_SOURCE_DIR}/packaging/icons/k3614.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/platform.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog_gz}
        DESTINATION ${TRV_PACKAGE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TRV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TRV office suite developers")
set(CPACK_PACKAGE_CONTACT "TRV office suite developers <packages@trv-suite.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "document converter to PDF and images, with a mail sender")
set(CPACK_PACKAGE_DESCRIPTION
"K3621 turns anything printed onto its CUPS printer into a named PDF, TIFF,
PNG, JPEG, BMP, PCX or GIF file and lets the user open, rename, copy, mail,
re-convert, cut or protect the result. K3614 hands a file to the user's mail
client. The fax TIFF, utility and internet libraries come with them.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs start (gs, lpadmin, tiff2pdf, qpdf, xdg-open) and the print
# server whose filters feed the printer; pkexec only for installs from a window.
# Text jobs are set in a Japanese font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "ghostscript, cups, cups-client, cups-filters, libtiff-tools, qpdf, xdg-utils, fonts-ipafont-gothic | fonts-japanese-gothic")
# The desktop keyring's client library is loaded only when a password is kept
# there; without it passwords stay enciphered in the settings files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, libsecret-1-0")
# Staged with DESTDIR: install rules with absolute paths (the CUPS backend,
# the command link) land inside the package, never on the building machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Files under /etc that any target installs become conffiles, found in the
# staged tree just before the package is made.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/conffiles.cmake)
set(CPACK_TRV_CONFFILES ${TRV_PACKAGE_OUT}/control/conffiles)
file(MAKE_DIRECTORY ${TRV_PACKAGE_OUT}/control)
file(TOUCH ${CPACK_TRV_CONFFILES})
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/prerm
                                       ${CMAKE_SOURCE_DIR}/packaging/postrm ${CPACK_TRV_CONFFILES})
include(CPack)
