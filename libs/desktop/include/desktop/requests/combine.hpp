// What the combine view and its workflow answer: files added or dropped on
// the combine list, the list joined.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/file_bytes.hpp"
#include "engine/new_documents.hpp"

namespace vl::desktop {

class Ctx;

// The combine list's chosen pages joined into "Combined.pdf" in the
// background; `combined` runs on the UI thread once it is made, before its
// tab opens (the list is emptied then). A failure keeps the list.
struct CombineFiles {
  static constexpr std::string_view kName = "CombineFiles";
  std::vector<engine::DocumentInput> inputs;
  std::vector<std::string> keys;
  std::vector<std::optional<std::string>> passwords;
  std::size_t files = 0;  // different files among the inputs
  std::function<void(Ctx&)> combined;
};

// Dropped files nothing else took: the combine view takes them while it
// shows (a folder with the PDFs in it and below it); `rest` gets them
// otherwise.
struct DropOnCombine {
  static constexpr std::string_view kName = "DropOnCombine";
  std::vector<std::string> paths;
  std::function<void(Ctx&, std::vector<std::string>)> rest;
};

// Files checked and appended to the combine list, those that cannot be
// used with "Couldn't add {name}: {e}"; the view opens either way.
struct AddToCombine {
  static constexpr std::string_view kName = "AddToCombine";
  std::vector<std::pair<std::string, engine::FileBytes>> files;
};

}  // namespace vl::desktop
