#include "base/system_library.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace vl::base {

Result<void*, std::string> open_system_library(const char* file_name) {
  // dlopen takes an empty name for the program itself, whose names are not
  // the library's.
  if (file_name == nullptr || *file_name == '\0') return err(std::string("no library name"));
  // Local: its names must not stand in for another library's. Lazy: the
  // calls we make are looked up and checked by name below, and binding
  // every call between the libraries it brings in (cairo brings eleven)
  // at once cost a tenth of a small page's render.
  void* handle = dlopen(file_name, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return err(std::string(why != nullptr ? why : file_name));
  }
  return handle;
}

Result<void*, std::string> library_symbol(void* library, const char* name) {
  dlerror();
  void* address = dlsym(library, name);
  if (address == nullptr) return err(std::string("no ") + name + " in the system's library");
  return address;
}

void exit_without_library(const char* what, const std::string& error) {
  std::fprintf(stderr, "vellarin: cannot load %s: %s\n", what, error.c_str());
  std::abort();
}

}  // namespace vl::base
