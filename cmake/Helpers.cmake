# The shared corpus of real-world PDFs, beside the clone. Tests that need it
# skip when it is missing.
set(VL_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" CACHE PATH "Folder of the real-world PDF corpus")
# Beside it, files made to show one fault each (a folder per kind of fault).
set(VL_FIXTURES_DIR "${PROJECT_SOURCE_DIR}/../shared/fixtures" CACHE PATH "Folder of the files that show faults")

# Warnings for the project's own code. They fail the build only with
# VL_WARNINGS_AS_ERRORS (as CI builds), so that a newer compiler's new
# warnings do not stop someone building a release.
function(vl_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12's access checks misread libstdc++'s own copies once inlined:
    # the memcpy behind std::string's insert, replace and assign ("x" + s,
    # s = "Z"), the memmove of a range inserted into an empty std::vector
    # and the memcmp comparing two byte vectors, each taken for a size of
    # 2^63 bytes or more. Every one in the build is of these.
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(VL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# VL_SOURCE_DIR and VL_CORPUS_DIR for a test or benchmark program, as calls
# into testkit (testkit/checkout_paths.h) rather than -D values, which
# would differ from checkout to checkout and so miss ccache.
function(vl_checkout_paths target)
  target_link_libraries(${target} PRIVATE testkit)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/libs/testkit/include/testkit/checkout_paths.h)
endfunction()

# A library's test binary: vl_add_tests(lib sources...) builds <lib>_tests.
function(vl_add_tests lib)
  if(NOT VL_TESTS)
    return()
  endif()
  add_executable(${lib}_tests ${ARGN})
  target_link_libraries(${lib}_tests PRIVATE ${lib} GTest::gtest_main GTest::gmock)
  vl_checkout_paths(${lib}_tests)
  vl_project_warnings(${lib}_tests)
  gtest_discover_tests(${lib}_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${lib})
endfunction()

# A fuzz target of the library in the current folder: vl_add_fuzzer(name
# lib source). Its seeds and kept findings are fuzz/seeds/<name without
# _fuzz>. With VL_FUZZ it is a libFuzzer program; in test builds the same
# entry point is linked with a replay main and one test runs it over that
# folder, so the sanitizer build fails on any kept input that faults again.
function(vl_add_fuzzer name lib source)
  string(REGEX REPLACE "_fuzz$" "" stem ${name})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${stem})
  if(VL_FUZZ)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(VL_TESTS)
    if(NOT IS_DIRECTORY ${seeds})
      message(FATAL_ERROR "fuzz target ${name} has no seed folder ${seeds}")
    endif()
    if(NOT TARGET vl_fuzz_replay)
      add_library(vl_fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/fuzz/replay.cpp)
    endif()
    set(name ${name}_replay)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE vl_fuzz_replay)
    add_test(NAME ${name} COMMAND ${name} ${seeds})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz;${lib}")
  else()
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${lib})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/fuzz/include)
endfunction()

# A Google Benchmark program: vl_add_benchmark(name lib sources...).
function(vl_add_benchmark name lib)
  if(NOT VL_BENCH)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${lib} benchmark::benchmark)
  vl_checkout_paths(${name})
  vl_project_warnings(${name})
endfunction()

# A library under libs/<name>: sources are src/*.cpp (and src/*/*.cpp), tests
# tests/*_test.cpp (and tests/*/*_test.cpp; one binary, <name>_tests), fuzz
# targets fuzz/*_fuzz.cpp, benchmarks bench/*_bench.cpp. Globs keep the list in one place while many
# files are added.
#   vl_library(name PUBLIC_DEPS ... PRIVATE_DEPS ... [PARTS dir...])
# With PARTS the folder holds several libraries (named <folder>_<part> by
# convention) and this one is made of the named subfolders of src/, tests/,
# fuzz/ and bench/ only; all of them share include/, the private src/ root
# and the headers at the roots of tests/ and fuzz/. A part without sources
# (headers only) is an INTERFACE library of its PUBLIC_DEPS.
function(vl_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;PARTS" ${ARGN})
  # The folders this library's files lie in, under src/, tests/, fuzz/ and
  # bench/: those folders themselves, or their PARTS subfolders.
  set(kinds src tests fuzz bench)
  foreach(kind ${kinds})
    set(${kind}_dirs)
    if(ARG_PARTS)
      foreach(part ${ARG_PARTS})
        list(APPEND ${kind}_dirs ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${part})
      endforeach()
    else()
      set(${kind}_dirs ${CMAKE_CURRENT_SOURCE_DIR}/${kind})
    endif()
  endforeach()
  set(srcs)
  set(tests)
  set(fuzzers)
  set(benches)
  foreach(dir ${src_dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir ${tests_dirs})
    if(ARG_PARTS)
      file(GLOB found CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    else()
      # The tests of a foldered source lie in the folder of the same name.
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    endif()
    list(APPEND tests ${found})
  endforeach()
  foreach(dir ${fuzz_dirs})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*_fuzz.cpp)
    list(APPEND fuzzers ${found})
  endforeach()
  foreach(dir ${bench_dirs})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*_bench.cpp)
    list(APPEND benches ${found})
  endforeach()
  vl_link_items(public_deps ${ARG_PUBLIC_DEPS})
  vl_link_items(private_deps ${ARG_PRIVATE_DEPS})
  if(srcs)
    add_library(${name} ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${public_deps} PRIVATE ${private_deps})
    vl_project_warnings(${name})
  elseif(ARG_PARTS AND NOT ARG_PRIVATE_DEPS)
    # A part of headers only: nothing to build, its headers and what they
    # use for whoever links it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${public_deps})
  else()
    message(FATAL_ERROR "vl_library(${name}): no sources (a part of headers only takes PUBLIC_DEPS alone)")
  endif()

  if(tests)
    vl_add_tests(${name} ${tests})
    if(TARGET ${name}_tests)
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      target_link_libraries(${name}_tests PRIVATE ${ARG_PRIVATE_DEPS} ${ARG_TEST_DEPS})
    endif()
  endif()

  # Fuzz targets, like the tests, may use what the library uses privately.
  foreach(f ${fuzzers})
    get_filename_component(fname ${f} NAME_WE)
    vl_add_fuzzer(${fname} ${name} ${f})
    foreach(built ${fname} ${fname}_replay)
      if(TARGET ${built})
        target_link_libraries(${built} PRIVATE ${ARG_PRIVATE_DEPS})
        if(ARG_PARTS)
          target_include_directories(${built} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
        endif()
      endif()
    endforeach()
  endforeach()

  foreach(b ${benches})
    get_filename_component(bname ${b} NAME_WE)
    vl_add_benchmark(${bname} ${name} ${b})
    if(TARGET ${bname})
      target_include_directories(${bname} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
      target_link_libraries(${bname} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
  endforeach()
endfunction()
