// The presence and access changes form scripts made, kept in the document
// under the AcroForm's VLXfaOverrides (a Presence and an Access dictionary,
// SOM path names to texts) and applied to the form model before a layout.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "xfa/model.hpp"

namespace vl::xfa::script {

struct Overrides {
  // SOM path -> the text a script set, unchecked; in byte order of paths.
  std::map<std::string, std::string> presence;
  std::map<std::string, std::string> access;
  bool is_empty() const { return presence.empty() && access.empty(); }
  bool operator==(const Overrides&) const = default;
};

// The stored overrides, at most kMaxOverrides per map; what is missing or
// of the wrong type reads as none. Never fails.
Overrides read_overrides(const cos::Document& document);
// Stores the overrides (the kMaxOverrides smallest paths per map), or
// removes the entry when both maps are empty. Nothing without an AcroForm.
void write_overrides(cos::Document& document, const Overrides& overrides);
// A copy of the model with the overrides applied to the root subform's
// tree (page areas keep the template's): presence words as the template
// reads them, access words compared exactly.
model::Template apply_overrides(const model::Template& form, const Overrides& overrides);

}  // namespace vl::xfa::script
