# Programs that start fast, on request: a program run once per file (the
# command line, the benchmark driver) spends much of a small job loading
# shared libraries (relocations and page faults of ICU, libcrypto, cairo
# with X11, libstdc++...). With -DVL_STATIC_DEPS=ON a program marked with
# vl_fast_startup() links the static archives Debian ships instead, where
# the archive exists; what has none (lcms2, HarfBuzz) stays shared.
# It is off by default: a program that carries a library inside gets none
# of Debian's security updates to it until it is rebuilt, while a shared
# one is mended by the update itself. Tests, benchmarks and the libraries
# always link the shared libraries.
include_guard(GLOBAL)

option(VL_STATIC_DEPS "Link the programs with static archives of their dependencies, for a faster start" OFF)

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

# vl_fast_startup(<program> [CXX_RUNTIME] LOADS names... [ON_DEMAND names...]):
# link <program> with the static variants when VL_STATIC_DEPS is on;
# CXX_RUNTIME also puts libstdc++ and libgcc inside, only for a program that
# loads no shared library written in C++ (exceptions must not cross two
# copies of the runtime). LOADS names the libraries (as in lib<name>.so) the
# program loads from the system at start when linked shared; ON_DEMAND those
# it opens from the system only when a document needs them, which must not
# be loaded at start. Either way a test, <program>_static_deps, checks the
# program against its setting.
function(vl_fast_startup target)
  cmake_parse_arguments(ARG "CXX_RUNTIME" "" "LOADS;ON_DEMAND" ${ARGN})
  # The package names these as dependencies: no link step shows them.
  set_property(TARGET ${target} PROPERTY VL_ON_DEMAND ${ARG_ON_DEMAND})
  if(NOT VL_STATIC_DEPS)
    # Shared: the program loads the system's copies, so their updates reach
    # it; an archive linked in by mistake shows as one missing here.
    # Sanitizer builds are unoptimised, so a library whose functions the
    # program only opens on demand can still be named by code the optimiser
    # would drop: start-up is measured and checked in the normal build.
    set(on_demand ${ARG_ON_DEMAND})
    if(VL_SANITIZE OR VL_SANITIZE_THREAD)
      set(on_demand)
    endif()
    if(VL_TESTS)
      add_test(NAME ${target}_static_deps
               COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DMODE=shared "-DNAMES=${ARG_LOADS}"
                       "-DON_DEMAND=${on_demand}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckStaticDeps.cmake)
    endif()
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
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DMODE=static "-DNAMES=${shared_names}" -P
                     ${PROJECT_SOURCE_DIR}/cmake/CheckStaticDeps.cmake)
  endif()
endfunction()
