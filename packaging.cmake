# Installation in the standard directories: the programs, their manual pages,
# the user's README, the copyright and the changelog, and the sample-database
# builder's data, which lets a shop try an installation on sample databases
# instead of its own. The Debian package (debian/, built by tools/package)
# installs exactly this.
#
# The package is named tarvek-documents (a name ending in "-docs" would be
# taken for documentation); the command stays tarvek-docs.
set(TARVEK_PACKAGE_NAME tarvek-documents)
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/${TARVEK_PACKAGE_NAME})
endif()
include(GNUInstallDirs)

install(TARGETS tarvek-docs tarvek-make-testdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(file IN LISTS TARVEK_TESTDB_FILES)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/testdb/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvek-docs/testdb)
endforeach()

# Manual pages and the changelog compressed as Debian keeps them, without a
# time stamp so that two builds give the same bytes. Built with the program,
# so that whatever builds it can install it. The manual pages take the
# project's version from here.
find_program(GZIP gzip REQUIRED)
foreach(page IN ITEMS tarvek-docs.1 tarvek-make-testdb.1)
  configure_file(doc/${page}.in ${PROJECT_BINARY_DIR}/doc/${page} @ONLY)
endforeach()
set(compressed)
foreach(source IN ITEMS ${PROJECT_BINARY_DIR}/doc/tarvek-docs.1
    ${PROJECT_BINARY_DIR}/doc/tarvek-make-testdb.1 ${PROJECT_SOURCE_DIR}/doc/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${PROJECT_BINARY_DIR}/doc/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND ${GZIP} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(tarvek-docs-manual ALL DEPENDS ${compressed})
add_dependencies(tarvek-docs tarvek-docs-manual)
install(FILES ${PROJECT_BINARY_DIR}/doc/tarvek-docs.1.gz ${PROJECT_BINARY_DIR}/doc/tarvek-make-testdb.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The user's README; the developers' README stays in the repository.
install(FILES ${PROJECT_SOURCE_DIR}/doc/user-guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME README.md)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tools/testdb/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME sample-databases.md)
