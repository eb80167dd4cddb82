// Batch actions: named lists of steps run over files, each file in an engine
// of its own. A step is one of sixteen kinds with a stored id, an English
// label for the editor and the run log, and for five kinds a text. Steps
// change the document only through undoable edits.
//
// Thread-safety: run_on_file shares nothing with other engines; run_step
// needs the engine exclusively.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"
#include "engine/session.hpp"

namespace vl::engine {
class Engine;
}

namespace vl::engine::actions {

// The tags are the kinds' fixed numbers; ids are their stored form.
enum class Tag : std::uint8_t {
  RecognizeText = 0,
  RotateClockwise = 1,
  RotateCounterclockwise = 2,
  RotateHalfTurn = 3,
  ReversePages = 4,
  ReduceFileSize = 5,
  RemoveHiddenInformation = 6,
  Sanitize = 7,
  FlattenComments = 8,
  FlattenFields = 9,
  AddWatermark = 10,
  AddFooter = 11,
  AddHeader = 12,
  SetTitle = 13,
  DetectFormFields = 14,
  RunJavascript = 15,
};

inline constexpr std::size_t kKindCount = 16;
// What one action may hold, wherever it comes from (a saved action, a
// tool call's custom steps): its steps, and the bytes of one step's text.
inline constexpr std::size_t kMaxSteps = 100;
inline constexpr std::size_t kMaxStepTextBytes = std::size_t{64} << 10;

class ActionKind {
 public:
  explicit ActionKind(Tag tag);

  // The sixteen kinds in the editor's order (the header before the
  // footer), text-carrying ones with an empty text.
  static std::vector<ActionKind> all();
  // The kind with exactly this id, carrying text when it takes one; none
  // for an unknown id.
  static std::optional<ActionKind> from_id(std::string_view id, std::string_view text);

  Tag tag() const { return tag_; }
  std::string_view id() const;
  std::string_view label() const;
  // The watermark, footer, header, title or script; none for the others.
  const std::optional<std::string>& text() const { return text_; }
  std::optional<std::string>& text_mut() { return text_; }
  // Whether the engine can carry the step out yet: the optimiser is not
  // built.
  bool available() const;

  bool operator==(const ActionKind&) const = default;

 private:
  Tag tag_;
  std::optional<std::string> text_;
};

using Step = ActionKind;

struct Preset {
  std::string name;
  std::string description;
  std::vector<Step> steps;
  bool built_in = false;
  bool operator==(const Preset&) const = default;
};
using Action = Preset;

// A built-in preset of the name, description and steps.
Preset preset(std::string name, std::string description, std::vector<Step> steps);
// The eleven built-in presets in the order the wizard lists them.
const std::vector<Preset>& presets();

// The document kept its id, or another session now stands for the file.
struct Done {
  bool operator==(const Done&) const = default;
};
struct Reopened {
  DocumentId id = 0;
  bool operator==(const Reopened&) const = default;
};
using StepOutcome = std::variant<Done, Reopened>;

// Carries out one step on the session. A refused edit is logged as
// "{label}: {error}" and is no error; form-field detection, a script run
// and a step the engine cannot carry out yet return their error and log
// nothing.
base::Result<StepOutcome, EngineError> run_step(Engine& engine, DocumentId id, const Step& step,
                                                std::vector<std::string>& log);

struct FileDone {
  std::string name;
  std::vector<std::string> report;
  FileBytes bytes;
};
struct FileFailed {
  std::string error;
};
using FileOutcome = std::variant<FileDone, FileFailed>;

// Opens the bytes in an engine of its own without a password, refuses a
// document that can't be edited before any step, runs the steps in order
// and saves: a signed document as an incremental update, so its
// signatures stay valid, any other as a full rewrite. A step's error ends
// the file as "{label}: {error}".
FileOutcome run_on_file(const Action& action, std::string name, FileBytes bytes);

}  // namespace vl::engine::actions
