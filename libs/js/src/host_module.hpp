// The script host module (libvellarin-js-host.so, the only binary linked
// with SpiderMonkey), opened the first time a script runs, so that
// programs whose documents run no script never load the engine.
#pragma once

#include <string>

#include "base/result.hpp"

namespace vl::js::detail {

// An entry of the module; the module is opened once and kept until the
// process ends.
base::Result<void*, std::string> host_symbol(const char* name);

}  // namespace vl::js::detail
