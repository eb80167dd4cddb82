// The AF helpers that viewers define for the scripts forms carry: numbers
// (AFMakeNumber, AFExtractNums), keystroke merging (AFMergeChange), dates
// (AFParseDateEx), the simple calculations (AFSimple, AFSimple_Calculate),
// and the format, keystroke and range calls, which the form library's
// rules carry out (host_state's rules). Each takes any script value without
// raising an error of its own: a value it cannot read gives null or leaves
// the event as it is.
#pragma once

#include <jsapi.h>

namespace vl::js::detail {

// Defines them on the global, writable, so that document scripts may
// define their own in their place.
bool install_af_helpers(JSContext* cx, JS::HandleObject global);

}  // namespace vl::js::detail
