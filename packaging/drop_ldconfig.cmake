# Run by cpack after it made the package (CPACK_POST_BUILD_SCRIPTS): cpack
# gives a package with a shared object under /usr/lib a postinst and a
# postrm that only call ldconfig. The script host module is opened by its
# path, never through the linker's cache, so both go: a package without
# maintainer scripts is removed without a trace (no "rc" state left).
foreach(package ${CPACK_PACKAGE_FILES})
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${tree} ${package} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
