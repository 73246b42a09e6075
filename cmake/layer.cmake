# dorvan_layer(<name> DEPS <libs...>): one static library per layer folder, made of every
# .cpp file in the folder (not in subfolders), so adding a file needs no edit here.
function(dorvan_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  dorvan_warnings(${name})
endfunction()

# dorvan_test(<name> DIR <folder> DEPS <libs...> [OWN_MAIN]): one GoogleTest program per test
# folder; OWN_MAIN when the folder brings its own main() (the Qt tests make a QApplication).
function(dorvan_test name)
  cmake_parse_arguments(T "OWN_MAIN" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} dorvan_testkit GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  dorvan_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "DORVAN_BINARY=$<TARGET_FILE:dorvan>;QT_QPA_PLATFORM=offscreen")
endfunction()
