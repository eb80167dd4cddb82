// The reader's fuzz targets turn the log off once: warnings about hostile
// input would fill the output and slow every run.
#pragma once

#include "base/log.hpp"

namespace vl::murrelet::fuzz {

inline void quiet_log() {
  static const bool quiet = [] {
    base::log::set_filter(base::log::Filter::parse("off"));
    return true;
  }();
  (void)quiet;
}

}  // namespace vl::murrelet::fuzz
