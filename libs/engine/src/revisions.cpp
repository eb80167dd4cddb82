/*
 * Lists where the revisions of a loaded PDF end, and opens one as a session of its own over a copy
 * of the bytes up to that end.
 */
#include "engine/revisions.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"

namespace vl::engine {

std::vector<std::uint64_t> revision_ends(const Document& document) {
  const ParsedDocument* parsed = document.parsed();
  return parsed ? parsed->document.revision_ends() : std::vector<std::uint64_t>();
}

base::Result<DocumentId, render::inspect::OpenError> open_revision(Engine& engine, const Document& document,
                                                                   std::uint64_t revision) {
  // The session's source bytes already carry its unsaved edits; the parsed
  // document's own bytes are the file as loaded.
  const base::ReadOnlyBytes& loaded =
      document.parsed() ? *document.parsed()->document.data() : *document.source_bytes();
  const std::vector<std::uint64_t> ends = revision_ends(document);
  // Revisions count from 1. With ends at 1000 and 2500, revision 1 stops at 1000, while 0 or 3
  // takes the whole file.
  const std::uint64_t end = revision >= 1 && revision <= ends.size() ? ends[revision - 1] : loaded.size();
  // An end beyond the file is brought back to its size, so the iterator below stays in range.
  const auto cut = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(end, loaded.size()));
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(loaded.begin(), loaded.begin() + cut);
  std::string name = document.name();
  // For revision 2, "report.pdf" becomes "report (revision 2).pdf".
  if (name.ends_with(".pdf")) name.resize(name.size() - 4);
  name += " (revision " + std::to_string(revision) + ").pdf";
  return engine.open(std::move(name), std::nullopt, std::move(bytes), document.password());
}

}  // namespace vl::engine
