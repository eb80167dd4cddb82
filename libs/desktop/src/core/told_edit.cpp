/*
 * Applies an edit to a document and shows what the engine noted about it as one notice.
 */
#include "desktop/core/told_edit.hpp"

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"

namespace vl::desktop {

bool apply_and_tell(Ctx& ctx, engine::DocumentId document, engine::Edit edit) {
  // The notes are read only after the edit went through; a refused edit shows nothing here.
  if (!ctx.edits().apply(document, std::move(edit))) return false;
  const engine::Document* session = ctx.engine().document(document);
  if (session && !session->edit_notes().empty()) ctx.notices().show(told_sentences(session->edit_notes()));
  return true;
}

std::string told_sentences(const std::vector<std::string>& notes) {
  std::string told;
  // Each note is copied, so capitalising leaves the session's own text alone: "one moved" and "two
  // cut" give "One moved. Two cut".
  for (std::string note : notes) {
    // The engine's sentences may start in lower case, as its errors do.
    if (!note.empty() && note.front() >= 'a' && note.front() <= 'z')
      note.front() = static_cast<char>(note.front() - 32);
    told += (told.empty() ? "" : ". ") + note;
  }
  return told;
}

}  // namespace vl::desktop
