// What a script run sees of the document and of the event it runs for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl::js {

struct DocumentSnapshot {
  std::string file_name;
  std::vector<std::pair<std::string, std::string>> info;  // document information, in order
  std::uint64_t page_count = 0;
  std::uint64_t current_page = 0;  // zero-based
};

struct EventSpec {
  // "Console", "Mouse Up", "Keystroke", "Validate", "Calculate", "Format",
  // or "Open" (the document's opening, when its document scripts act).
  std::string name;
  std::string type;  // "Doc" or "Field"
  std::string value;
  std::string change;
  std::optional<std::string> target;  // the field the event is for
  bool will_commit = false;

  // A document event: type "Doc", no target, nothing to commit.
  static EventSpec document(std::string name);
  // A field event: type "Field", that target, will commit.
  static EventSpec field(std::string name, std::string target, std::string value);
};

}  // namespace vl::js
