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

# Two packages: dorvan-cli, the console program without Qt (batch runs, the manual page, the
# completion, the systemd user units), and dorvan, the window, which needs dorvan-cli. A
# build without Qt makes dorvan-cli's files only, with its program named dorvan.
if(DORVAN_WITH_QT)
  set(DORVAN_CLI_PROGRAM dorvan-cli)
  install(TARGETS dorvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
else()
  set(DORVAN_CLI_PROGRAM dorvan)
endif()
install(TARGETS ${DORVAN_CLI_PROGRAM} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)

# The compiler's notes go, as Debian's dh_strip removes them: an installed program has no
# use for the .comment and .note sections.
function(dorvan_strip_notes program component)
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                  --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                  COMMAND_ERROR_IS_FATAL ANY)"
          COMPONENT ${component})
endfunction()
dorvan_strip_notes(${DORVAN_CLI_PROGRAM} cli)
if(DORVAN_WITH_QT)
  dorvan_strip_notes(dorvan window)
endif()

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
# One page for both programs: dorvan-cli's is the same text under its own name.
install(FILES ${DORVAN_GENERATED}/dorvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)
if(DORVAN_WITH_QT)
  install(FILES ${DORVAN_GENERATED}/dorvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          RENAME dorvan-cli.1.gz COMPONENT cli)
endif()

install(FILES ${DORVAN_DATA}/completion/dorvan
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
if(DORVAN_WITH_QT)
  # bash-completion loads a command's completion from a file of its name.
  install(FILES ${DORVAN_DATA}/completion/dorvan
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dorvan-cli
          COMPONENT cli)
endif()

# The user units of systemd: dorvan@<set>.timer runs the set ~/.config/dorvan/sets/<set>.dvk.
install(FILES ${DORVAN_DATA}/systemd/dorvan@.service ${DORVAN_DATA}/systemd/dorvan@.timer
        DESTINATION lib/systemd/user COMPONENT cli)

# The copyright file that Debian asks for, made from the licence so the text has one home;
# each package has its own documentation folder.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE DORVAN_LICENSE_TEXT)
file(WRITE ${DORVAN_GENERATED}/copyright
     "Dorvane (dorvan)\n\nThe whole of Dorvane is under the MIT licence:\n\n${DORVAN_LICENSE_TEXT}")
set(DORVAN_PACKAGES cli dorvan-cli)
if(DORVAN_WITH_QT)
  list(APPEND DORVAN_PACKAGES window dorvan)
endif()
while(DORVAN_PACKAGES)
  list(POP_FRONT DORVAN_PACKAGES component package)
  install(FILES ${DORVAN_GENERATED}/copyright ${DORVAN_GENERATED}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endwhile()

if(DORVAN_WITH_QT)
  install(FILES ${DORVAN_DATA}/dorvan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT window)
  install(FILES ${DORVAN_DATA}/dorvan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME dorvan.xml COMPONENT window)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${DORVAN_DATA}/icons/dorvan-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME dorvan.png COMPONENT window)
  endforeach()
endif()

# The Debian packages, one per component.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PACKAGE_NAME dorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Dorvane developers <dorvane@example.org>")
set(CPACK_PACKAGE_VENDOR "The Dorvane developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE dorvan)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dorvane.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(DORVAN_ABOUT
    "Dorvane keeps a backup set: entries that pair a source directory or file\n"
    "with a destination directory. It scans each source, compares it with the\n"
    "stored listing of the destination, plans what to copy either way and what\n"
    "to delete, carries it out and keeps a run log.")
string(JOIN "" DORVAN_ABOUT ${DORVAN_ABOUT})
set(CPACK_DEBIAN_CLI_PACKAGE_NAME dorvan-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "back up and synchronise directories, console program\n${DORVAN_ABOUT}\n"
    "This package has the console program dorvan-cli, without a window, for\n"
    "terminals, cron and the systemd user timer it ships (dorvan@.timer).")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME dorvan)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "back up and synchronise directories with a reviewable plan\n${DORVAN_ABOUT}\n"
    "This package has the program with its window, where each plan is reviewed\n"
    "and marked before it is carried out.")
set(CPACK_COMPONENT_WINDOW_DEPENDS cli)
include(CPack)
