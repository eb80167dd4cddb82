// Find text and redact: one phrase, a list of words or phrases (typed or
// imported from a text file), or a sensitive-data pattern; "Mark all"
// searches every page's text on a job and marks each hit with the
// redaction properties in effect, all as one undo step, "Mark for
// redaction". The dialog stays open and shows how many were marked, and
// names the pages it could not read whole and the matches no mark can
// reach.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/unit.hpp"
#include "desktop/models/redaction_marks.hpp"

namespace vl::desktop {

class RedactSearchDialog final : public DialogUnit {
 public:
  // Kept between openings.
  struct Search {
    std::optional<std::size_t> result;  // marks of the last "Mark all"
    // What it could not read or reach, and the matches it left unmarked.
    std::vector<std::string> notes;
    std::string phrase;
    std::string words;
    std::uint8_t mode = 0;  // 0 phrase, 1 words, 2 pattern
    redact::PatternKind pattern = redact::PatternKind::PhoneNumbers;
  };

  explicit RedactSearchDialog(std::shared_ptr<const redact_ui::RedactionProperties> properties)
      : properties_(std::move(properties)) {}
  std::string_view id() const override { return "dialog.redact_search"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::RedactSearch; }
  DialogFrame frame() const override { return {"dialog"}; }
  Answer body(Ctx& ctx) override;
  // Starts what the frame's buttons asked for.
  void upkeep(Ctx& ctx) override;

  // Starts the search of the active document; false when there is nothing
  // to search (no document, a blank phrase, an empty list).
  bool mark_all(Ctx& ctx);
  // Opens the word-list file choice.
  void import_list(Ctx& ctx);
  Search& search() { return search_; }

 private:
  std::shared_ptr<const redact_ui::RedactionProperties> properties_;
  Search search_;
  bool mark_asked_ = false;
  bool import_asked_ = false;
};

}  // namespace vl::desktop
