# orv_add_library(NAME SOURCES ... [DEPS ...])
# A static library for one folder; its public include path is the folder itself.
function(orv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Folders whose libraries may use Qt Widgets; every other library and its tests stay free of it.
set(ORV_WIDGET_FOLDERS
  orv_tools/core_widgets orv_tools/framework orv_tools/widgets orv_tools/propertyeditors orv_tools/online app)

# orv_add_tests(NAME SOURCES ... [DEPS ...] [APP Core|Gui|Widgets] [APP_CLASS class APP_HEADER header]
#               [LABELS ...])
# One GoogleTest executable for a folder's tests/, discovered by CTest. Its main creates
# the Qt application object named by APP (Core by default), or an object of APP_CLASS (a
# subclass of it constructed from argc and argv, declared in APP_HEADER). Tests find their files through
# TestPaths.h: the source tree arrives at run time in ORV_SOURCE_DIR, so no absolute path is
# compiled in and another checkout builds from the compiler cache.
function(orv_add_tests name)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "APP;APP_CLASS;APP_HEADER" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP Core)
  endif()
  if(ARG_APP STREQUAL "Widgets")
    set(app_class QApplication)
  else()
    set(app_class Q${ARG_APP}Application)
  endif()
  set(app_header ${app_class})
  if(ARG_APP_CLASS)
    set(app_class ${ARG_APP_CLASS})
    set(app_header ${ARG_APP_HEADER})
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/testmain/TestMain.cpp
    ${PROJECT_SOURCE_DIR}/cmake/testmain/TestPaths.cpp ${PROJECT_SOURCE_DIR}/cmake/testmain/TestDataHome.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/testmain)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::${ARG_APP} Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORV_TEST_APP=${app_class} ORV_TEST_APP_HEADER=<${app_header}>)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ORV_TEST_FOLDER="${folder}")
  if(ORV_PRECOMPILE_TEST_HEADERS)
    # Test sources spend most of their compile time in these headers; -fpch-preprocess lets
    # ccache cache compilations that use the precompiled header.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <QtCore> <Qt${ARG_APP}>)
    target_compile_options(${name} PRIVATE -fpch-preprocess)
  endif()
  # ENVIRONMENT takes a single entry here (the discovery script splits lists), so the source
  # tree travels as an environment modification.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "ORV_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}" TIMEOUT 600)
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  if(NOT folder IN_LIST ORV_WIDGET_FOLDERS)
    set_property(GLOBAL APPEND PROPERTY ORV_NON_WIDGET_TEST_PROGRAMS ${name})
  endif()
endfunction()

# orv_add_layering_check(): one test that fails when Qt Widgets is among the libraries a test
# program below the widget folders needs at run time. Call it after every folder is added.
function(orv_add_layering_check)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY ORV_NON_WIDGET_TEST_PROGRAMS)
  if(NOT programs)
    return()
  endif()
  set(content "")
  foreach(program IN LISTS programs)
    string(APPEND content "$<TARGET_FILE:${program}>\n")
  endforeach()
  set(list ${CMAKE_BINARY_DIR}/non-widget-test-programs.txt)
  file(GENERATE OUTPUT ${list} CONTENT "${content}")
  add_test(NAME LayeringCheck.NoWidgetsBelowTheWidgetLayer
    COMMAND ${CMAKE_COMMAND} -DPROGRAM_LIST=${list} -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake)
  set_tests_properties(LayeringCheck.NoWidgetsBelowTheWidgetLayer PROPERTIES LABELS layering)
endfunction()

# orv_add_checkout_path_check(FOLDERS ...): one test that fails when a source of these folders
# compiles the checkout's location into a program.
function(orv_add_checkout_path_check)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  string(REPLACE ";" "," folders "${ARG_FOLDERS};cmake/testmain;bench")
  add_test(NAME BuildCheck.NoCheckoutPathCompiledIn
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DFOLDERS=${folders}"
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoCompiledPaths.cmake)
endfunction()
