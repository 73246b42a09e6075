# What `cmake --install` puts under the prefix, and the Debian package made of it by CPack
# (`cpack -G DEB` in the build folder). The program finds out that it is installed from
# these files beside its bin/ folder (platform/program_folders.h), and then keeps its
# settings and log in the user's folders.
include(GNUInstallDirs)

if(WIN32)
  # The Windows build: dorvan.exe alone (static) in a zip, with the README, the licence and
  # the manual page as text (`cmake --build --preset windows --target dorvan_zip`).
  set(DORVAN_ZIP_DIR ${PROJECT_BINARY_DIR}/zip/dorvan-${PROJECT_VERSION}-win64)
  set(DORVAN_ZIP ${PROJECT_BINARY_DIR}/dorvan-${PROJECT_VERSION}-win64.zip)
  add_custom_command(
    OUTPUT ${DORVAN_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DORVAN_ZIP_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dorvan> ${DORVAN_ZIP_DIR}/dorvan.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${DORVAN_ZIP_DIR}/README.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${DORVAN_ZIP_DIR}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/windows.md ${DORVAN_ZIP_DIR}/WINDOWS.txt
    # The manual page as plain text, without the terminal's bold and underline.
    COMMAND sh -c "groff -man -Tutf8 -P-cbou '${PROJECT_SOURCE_DIR}/data/dorvan.1' > '${DORVAN_ZIP_DIR}/dorvan.txt'"
    COMMAND sh -c "cd '${PROJECT_BINARY_DIR}/zip' && rm -f '${DORVAN_ZIP}' && zip -qr -X '${DORVAN_ZIP}' dorvan-${PROJECT_VERSION}-win64"
    DEPENDS dorvan ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/data/dorvan.1 ${PROJECT_SOURCE_DIR}/docs/windows.md
    VERBATIM)
  add_custom_target(dorvan_zip DEPENDS ${DORVAN_ZIP})
  return()
endif()

set(DORVAN_DATA ${PROJECT_SOURCE_DIR}/data)
set(DORVAN_GENERATED ${PROJECT_BINARY_DIR}/install-files)

install(TARGETS dorvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the change log, compressed as man and Debian expect them; -n keeps
# the package reproducible.
foreach(doc dorvan.1 changelog)
  add_custom_command(
    OUTPUT ${DORVAN_GENERATED}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DORVAN_GENERATED}
    COMMAND sh -c "gzip -9n -c '${DORVAN_DATA}/${doc}' > '${DORVAN_GENERATED}/${doc}.gz'"
    DEPENDS ${DORVAN_DATA}/${doc}
    VERBATIM)
endforeach()
add_custom_target(dorvan_docs ALL DEPENDS ${DORVAN_GENERATED}/dorvan.1.gz
                                          ${DORVAN_GENERATED}/changelog.gz)
install(FILES ${DORVAN_GENERATED}/dorvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DORVAN_GENERATED}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${DORVAN_DATA}/completion/dorvan
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The copyright file that Debian asks for, made from the licence so the text has one home.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE DORVAN_LICENSE_TEXT)
file(WRITE ${DORVAN_GENERATED}/copyright
     "Dorvane (dorvan)\n\nThe whole of Dorvane is under the MIT licence:\n\n${DORVAN_LICENSE_TEXT}")
install(FILES ${DORVAN_GENERATED}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(DORVAN_WITH_QT)
  install(FILES ${DORVAN_DATA}/dorvan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${DORVAN_DATA}/dorvan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME dorvan.xml)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${DORVAN_DATA}/icons/dorvan-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME dorvan.png)
  endforeach()
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Dorvane developers <dorvane@example.org>")
set(CPACK_PACKAGE_VENDOR "The Dorvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "back up and synchronise directories with a reviewable plan")
set(CPACK_PACKAGE_DESCRIPTION
    "Dorvane keeps a backup set: entries that pair a source directory or file\n"
    "with a destination directory. It scans each source, compares it with the\n"
    "stored listing of the destination, plans what to copy either way and what\n"
    "to delete, lets the plan be reviewed in a window, carries it out and keeps\n"
    "a run log. A batch mode runs a set from cron or a systemd timer.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dorvane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
