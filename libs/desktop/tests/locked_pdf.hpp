// A one-page file built for the tests, protected with a permissions
// password that allows no change at all: opened without it, its pages may
// be neither changed nor edited.
#pragma once

#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop::test {

// The file with what the edits add before it is protected (bookmarks to show).
inline engine::FileBytes locked_pdf_with(std::vector<engine::Edit> before) {
  engine::Engine maker;
  const auto plain = std::make_shared<const base::ReadOnlyBytes>(testkit::sized_page_pdf(400, 600, "", 0));
  const engine::DocumentId made = maker.open("plain.pdf", std::nullopt, plain, std::nullopt).value();
  for (engine::Edit& edit : before) {
    if (!maker.apply(made, std::move(edit)).ok()) return nullptr;
  }
  engine::ProtectionSettings settings;
  settings.permissions_password = "owner";
  if (!maker.apply(made, engine::ProtectWithPassword{settings}).ok()) return nullptr;
  auto saved = maker.save_full_bytes(made);
  return saved.ok() ? saved.value() : nullptr;
}

inline engine::FileBytes locked_pdf() { return locked_pdf_with({}); }

}  // namespace vl::desktop::test
