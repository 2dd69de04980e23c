# orv_add_library(NAME SOURCES ... [DEPS ...])
# A static library for one folder; its public include path is the folder itself.
function(orv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# orv_add_tests(NAME SOURCES ... [DEPS ...] [APP Core|Gui|Widgets])
# One GoogleTest executable for a folder's tests/, discovered by CTest. Its main creates
# the Qt application object named by APP (Core by default).
function(orv_add_tests name)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "APP" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP Core)
  endif()
  if(ARG_APP STREQUAL "Widgets")
    set(app_class QApplication)
  else()
    set(app_class Q${ARG_APP}Application)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/testmain/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::${ARG_APP} Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORV_TEST_APP=${app_class} ORV_TEST_APP_HEADER=<${app_class}>)
  target_compile_definitions(${name} PRIVATE
    ORV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
