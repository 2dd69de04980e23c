# cmake -DSOURCE_DIR=DIR -DFOLDERS=a,b -P CheckNoCompiledPaths.cmake
# Fails when a source names a macro that compiles the checkout's location into a test: such a
# path differs between checkouts and defeats the compiler cache. Tests use TestPaths.h instead.
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
set(offenders "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "ORV_TEST_DATA_DIR|QFINDTESTDATA|QT_TESTCASE_SOURCEDIR|QT_TESTCASE_BUILDDIR|ORV_SOURCE_DIR +\"")
    if(lines)
      list(APPEND offenders ${source})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES offenders)
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Sources compile the checkout's location in:\n  ${text}")
endif()
