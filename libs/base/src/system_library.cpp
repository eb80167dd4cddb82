#include "base/system_library.hpp"

#include <dlfcn.h>

namespace vl::base {

Result<void*, std::string> open_system_library(const char* file_name) {
  // Local: its names must not stand in for another library's.
  void* handle = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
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

}  // namespace vl::base
