# cmake -DPROGRAM=... -DSHARED_NAMES="crypto;icuuc;..." -P CheckStaticDeps.cmake
# Fails when PROGRAM loads lib<name>.so for one of the names, directly or
# through another shared library: one it should carry inside.
cmake_minimum_required(VERSION 3.25)
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${PROGRAM} RESOLVED_DEPENDENCIES_VAR loaded
     UNRESOLVED_DEPENDENCIES_VAR missing)
if(missing)
  message(FATAL_ERROR "${PROGRAM} needs shared libraries that are not found: ${missing}")
endif()
set(wrong)
foreach(path ${loaded})
  get_filename_component(file ${path} NAME)
  string(REGEX REPLACE "^lib(.*)\\.so(\\..*)?$" "\\1" name "${file}")
  if(name IN_LIST SHARED_NAMES)
    list(APPEND wrong ${file})
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${PROGRAM} loads ${wrong}, which it should carry inside")
endif()
message(STATUS "${PROGRAM} loads ${loaded}")
