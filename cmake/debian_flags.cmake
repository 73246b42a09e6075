# Debian's build flags, as dpkg-buildflags gives them with every hardening feature on:
# stack protector, _FORTIFY_SOURCE, format-string checks, read-only relocations bound at
# start (relro, now), stack clash protection; position-independent executables are the
# compiler's default on Debian. The release preset asks for them, so the packages are built
# as Debian builds its own.
option(DORVAN_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags (hardening=+all)" OFF)
if(DORVAN_DEBIAN_BUILDFLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE DORVAN_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # Stack clash protection is part of hardening=+all from dpkg 1.22 on; it is added where
  # the dpkg at hand does not give it yet. Control-flow protection is not: the C library's
  # start files of this release carry no CET marking, so no program linked here can be
  # marked as protected.
  foreach(flag -fstack-clash-protection)
    if(NOT DORVAN_CXXFLAGS MATCHES "${flag}")
      string(APPEND DORVAN_CXXFLAGS " ${flag}")
    endif()
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${DORVAN_CPPFLAGS} ${DORVAN_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${DORVAN_LDFLAGS}")
endif()
