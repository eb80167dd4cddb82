// The settings record an application saves, read from a store in memory.
#pragma once

#include <string>

#include "desktop/core/app.hpp"
#include "memory_storage.hpp"

namespace vl::desktop::test {

// Its units' members with core's; empty when nothing was written.
inline std::string saved_record(App& app) {
  MemoryStorage storage;
  app.save(storage);
  return storage.get_string(kSettingsKey).value_or("");
}

}  // namespace vl::desktop::test
