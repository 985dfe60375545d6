# Shared build helpers.

find_package(GTest REQUIRED)
include(GoogleTest)

if(NOT ZEB_FUZZ)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
endif()
find_package(SWIPL REQUIRED CONFIG)

set(ZEB_CARPETA_PRUEBAS ${CMAKE_BINARY_DIR}/pruebas)

# zeb_gtest(NAME SOURCES a.cpp ... LIBS x y [OWN_MAIN])
# A GoogleTest binary kept out of the application folder. Tests are listed when ctest runs,
# so a main that starts Qt or the engine is not run at build time.
function(zeb_gtest nombre)
  cmake_parse_arguments(P "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${nombre} ${P_SOURCES})
  if(P_OWN_MAIN)
    target_link_libraries(${nombre} PRIVATE ${P_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${nombre} PRIVATE ${P_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  set_target_properties(${nombre} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEB_CARPETA_PRUEBAS})
  target_compile_definitions(${nombre} PRIVATE
      ZEB_CARPETA_APLICACION="${ZEB_CARPETA_APLICACION}"
      ZEB_CARPETA_FUENTES="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${nombre} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds every immediate subfolder of CARPETA that has a CMakeLists.txt.
function(zeb_subcarpetas carpeta)
  file(GLOB hijos LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${carpeta}/*)
  foreach(hijo IN LISTS hijos)
    if(IS_DIRECTORY ${hijo} AND EXISTS ${hijo}/CMakeLists.txt)
      add_subdirectory(${hijo})
    endif()
  endforeach()
endfunction()
