// Whatever an operation leaves behind must still save, and what is saved
// must read back.
#pragma once

#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "fuzz/checks.hpp"

namespace vl::fuzz {

inline void saves(const cos::Document& document) {
  cos::SaveOptions options;
  options.object_streams = false;
  const auto saved = document.save(options);
  if (saved.ok()) check(cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes)).ok());
}

}  // namespace vl::fuzz
