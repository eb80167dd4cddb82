// The name the form host gives scripts: xfa.host.name in JavaScript and
// $host.name in FormCalc. Stored forms compare with this exact text to
// choose what they do, so it keeps this value.
#pragma once

namespace vl::js::xfa {

inline constexpr char kHostName[] = "Acrobat";

}  // namespace vl::js::xfa
