// Built-ins that the run's counting has to treat apart.
//
// The regular-expression methods run as an uncounted section: the engine
// restarts a match that an interrupt lands in and gives up after a few
// restarts, so a kept interrupt would fail every match. A replacer function
// they call is counted again. The deadline still ends a match.
//
// The text builders (repeat, padStart, padEnd) and the case and normal-form
// conversions stop the run before they build a text that would take the
// engine past its heap cap: they ask for the whole text at once, which no
// later check could refuse.
#pragma once

#include <jsapi.h>

namespace vl::js::detail {

// Replaces those methods in the global's realm.
bool install_metered_natives(JSContext* cx, JS::HandleObject global);

}  // namespace vl::js::detail
