# Programs that start fast: a program run once per file (the command line,
# the benchmark driver) spends most of a small job loading shared libraries
# (relocations and page faults of ICU, libcrypto, cairo with X11,
# libstdc++...). A program marked with vl_fast_startup() links the static
# archives Debian ships instead, where the archive exists; what has none
# (lcms2, oneTBB, HarfBuzz) stays shared. The price: a security update of
# such a library needs a rebuild of the programs. Tests, benchmarks and the
# libraries themselves keep linking the shared libraries.
include_guard(GLOBAL)

set(vl_static_default ON)
if(VL_SANITIZE OR VL_SANITIZE_THREAD OR VL_FUZZ)
  set(vl_static_default OFF)
endif()
option(VL_STATIC_DEPS "Link the programs with static archives of their dependencies, for a fast start" ${vl_static_default})

# Libraries of the C runtime stay shared whatever pkg-config lists.
set(vl_system_libraries c m dl pthread rt)

# vl_static_variant(<imported target> <pkg-config module>): records the
# archives that can stand for <imported target> in a fast-starting program,
# with what they need in link order (pkg-config --static); nothing when the
# module's own archive is missing.
function(vl_static_variant target module)
  string(MAKE_C_IDENTIFIER "${module}" id)
  if(TARGET vl_static::${id})
    set_property(GLOBAL PROPERTY vl_static_for_${target} vl_static::${id})
    return()
  endif()
  pkg_check_modules(vl_static_${id} QUIET ${module})
  set(names ${vl_static_${id}_STATIC_LIBRARIES})
  if(NOT names)
    return()
  endif()
  # The last mention of a library is where it belongs: everything needing it
  # comes before.
  list(REVERSE names)
  list(REMOVE_DUPLICATES names)
  list(REVERSE names)
  set(items)
  foreach(name ${names})
    if(name IN_LIST vl_system_libraries)
      list(APPEND items ${name})
      continue()
    endif()
    find_library(vl_static_lib_${name} NAMES lib${name}.a NO_CACHE)
    if(vl_static_lib_${name})
      list(APPEND items ${vl_static_lib_${name}})
    else()
      list(APPEND items ${name})
    endif()
  endforeach()
  list(GET names 0 own)
  if(NOT vl_static_lib_${own})
    return()
  endif()
  add_library(vl_static::${id} INTERFACE IMPORTED GLOBAL)
  set_property(TARGET vl_static::${id} PROPERTY INTERFACE_LINK_LIBRARIES ${items} Threads::Threads)
  # Sources of the program itself may include the library's headers.
  set_property(TARGET vl_static::${id} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${vl_static_${id}_STATIC_INCLUDE_DIRS})
  set_property(GLOBAL PROPERTY vl_static_for_${target} vl_static::${id})
  set_property(GLOBAL APPEND PROPERTY vl_static_own_names ${own})
endfunction()

if(VL_STATIC_DEPS)
  vl_static_variant(OpenSSL::Crypto libcrypto)
  vl_static_variant(ICU::uc icu-uc)
  vl_static_variant(ICU::data icu-uc)
  vl_static_variant(ICU::i18n icu-i18n)
  vl_static_variant(ZLIB::ZLIB zlib)
  vl_static_variant(PkgConfig::BROTLIDEC libbrotlidec)
  vl_static_variant(JPEG::JPEG libjpeg)
  vl_static_variant(libjpeg-turbo::turbojpeg libturbojpeg)
  vl_static_variant(PkgConfig::OPENJPEG libopenjp2)
  vl_static_variant(PkgConfig::JBIG2DEC jbig2dec)
  vl_static_variant(PNG::PNG libpng)
  vl_static_variant(TIFF::TIFF libtiff-4)
  vl_static_variant(Freetype::Freetype freetype2)
  vl_static_variant(PkgConfig::CAIRO cairo)
endif()

# vl_link_items(<out> items...): the link items for a library's
# dependencies, each third-party library that has a static variant chosen
# by the program finally linked (its VL_FAST_STARTUP property).
function(vl_link_items out)
  set(result)
  foreach(item ${ARGN})
    get_property(static GLOBAL PROPERTY vl_static_for_${item})
    if(static)
      list(APPEND result "$<IF:$<BOOL:$<TARGET_PROPERTY:VL_FAST_STARTUP>>,${static},${item}>")
    else()
      list(APPEND result ${item})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# vl_fast_startup(<program> [CXX_RUNTIME]): link <program> with the static
# variants; CXX_RUNTIME also puts libstdc++ and libgcc inside, only for a
# program that loads no shared library written in C++ (exceptions must not
# cross two copies of the runtime).
function(vl_fast_startup target)
  cmake_parse_arguments(ARG "CXX_RUNTIME" "" "" ${ARGN})
  if(NOT VL_STATIC_DEPS)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY VL_FAST_STARTUP ON)
  get_property(shared_names GLOBAL PROPERTY vl_static_own_names)
  if(ARG_CXX_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    list(APPEND shared_names stdc++ gcc_s)
  endif()
  # A dependency linked around vl_link_items, or a missing archive whose
  # shared library needs another one, brings the shared copy back beside the
  # static one: the program must load none of them.
  if(VL_TESTS)
    add_test(NAME ${target}_static_deps
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> "-DSHARED_NAMES=${shared_names}" -P
                     ${PROJECT_SOURCE_DIR}/cmake/CheckStaticDeps.cmake)
  endif()
endfunction()
