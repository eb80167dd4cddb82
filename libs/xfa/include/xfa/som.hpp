// SOM paths: the texts that name form objects ("form1[0].Row[2].F[0]"),
// the one key joining the script model, stored overrides and the AcroForm
// fields a layout writes (under VLSom).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "xfa/model.hpp"

namespace vl::xfa::script {

// The child's path: the parent's when there is no step name, else the
// parent's, ".", name, "[", index, "]".
std::string som_step(std::string_view parent, const std::optional<std::string>& name, std::uint64_t index);

// Each child's same-name index: how many earlier children bear its own
// name (all kinds alike; unnamed children are 0 and count for nobody).
// One pass over the list.
std::vector<std::uint64_t> same_name_indexes(const std::vector<model::Node>& children);
std::vector<std::uint64_t> same_name_indexes(const std::vector<model::Field>& fields);

// SOM path -> full AcroForm field name, from the VLSom entries of the field
// tree, else from full names that are SOM paths (a static form's, as
// "form1[0].#subform[0].A[0]" for "form1[0].A[0]"). Never fails; each field
// dictionary is visited once, to 64 levels.
std::unordered_map<std::string, std::string> som_field_names(const cos::Document& document);

}  // namespace vl::xfa::script
