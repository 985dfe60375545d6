# Read by cpack before it builds the Debian package: the packages of the run-time libraries that
# the programs and the libraries link, from dpkg-shlibdeps over the built files. CPack's own
# call of dpkg-shlibdeps would also give the package ldconfig scripts for its libraries, which
# ldconfig never looks at in their private folder, and a postrm keeps the package's record after
# "apt remove" until it is purged.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(CPACK_PACKAGE_DIRECTORY)
  set(carpeta ${CPACK_PACKAGE_DIRECTORY}/_dependencias)
else()
  set(carpeta ${CPACK_ZEB_CARPETA_DEPENDENCIAS})
endif()
file(REMOVE_RECURSE ${carpeta})
file(MAKE_DIRECTORY ${carpeta}/debian)
file(TOUCH ${carpeta}/debian/control)   # dpkg-shlibdeps wants to stand in a source package
execute_process(
  COMMAND ${CPACK_ZEB_DPKG_SHLIBDEPS} -O -l${CPACK_ZEB_CARPETA_APLICACION} ${CPACK_ZEB_BINARIOS}
  WORKING_DIRECTORY ${carpeta}
  OUTPUT_VARIABLE salida ERROR_VARIABLE avisos RESULT_VARIABLE r
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE ${carpeta})
if(NOT r EQUAL 0 OR NOT salida MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps could not list the libraries' packages:\n${avisos}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
