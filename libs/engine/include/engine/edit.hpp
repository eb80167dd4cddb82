// Every undoable change of a document is one engine::Edit. An edit carries
// all its inputs; applying it reads only the edit, the document and the
// edit context. A kind joins this list together with its handler, undo
// label, scope and permission row.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "crypt/permissions.hpp"
#include "engine/a11y_edits.hpp"
#include "engine/comment_edits.hpp"
#include "engine/content_edits.hpp"
#include "engine/error.hpp"
#include "engine/form_edits.hpp"
#include "engine/measure_edits.hpp"
#include "engine/page_edits.hpp"
#include "engine/protection.hpp"
#include "engine/redaction_edits.hpp"
#include "engine/standards_edits.hpp"

namespace vl::engine {

// What a session reads again after an edit, an undo or a redo.
enum class EditScope { Document = 0, Info = 1, Comments = 2, Fields = 3 };

// The passwords that belong to one state of a document: what the viewing
// reader needs to open its bytes, and what the file layer opens them with.
struct Passwords {
  std::optional<std::string> view;
  std::optional<std::string> file;
  bool operator==(const Passwords&) const = default;
};

class Edit;

struct ProtectWithPassword {
  ProtectionSettings settings;
  bool operator==(const ProtectWithPassword&) const = default;
};

struct RemoveSecurity {
  bool operator==(const RemoveSecurity&) const = default;
};

// Several edits applied and undone as one; the first failure applies none.
struct Batch {
  std::string label;
  std::vector<Edit> edits;
  bool operator==(const Batch&) const;
};

class Edit {
 public:
  // In the order of the edit enumeration.
  using Variant =
      std::variant<RotatePages, DeletePages, MovePages, InsertBlankPage, DuplicatePages, ReplacePages, SetPageBoxes,
                   SetInfo, InsertPagesFrom, AddBookmark, RenameBookmark, DeleteBookmark, MoveBookmark, SetBookmarkPage,
                   BookmarksFromStructure, NumberPages, Measure, SetMeasurementScale, AddComment, AddPictureStamp,
                   DeleteComment, EditComment, Reply, SetReviewStatus, Erase, ReplaceText, SetCheckmark, LockComment,
                   MoveComment, ResizeComment, StyleComment, FillComment, SetCommentInfo, AddField, SetFieldProperties,
                   SetFieldImage, DuplicateField, DeleteField, SetTabOrder, SetInitialView, SetAltText, MarkDecorative,
                   MoveFieldInTabOrder, HeaderFooter, Watermark, Background, RemovePageDecoration, AddText, AddImage,
                   EditAddedItem, DeleteAddedItem, ReplaceAddedImage, EditImage, MoveObjects, EditTextLine,
                   EditParagraph, ApplyRedactions, RemoveRedactionMarks, RemoveHiddenInformation, SanitizeDocument,
                   AddLink, EditLink, DeleteLink, RemoveAllLinks, CreateLinks, Flatten, FlattenFillSign,
                   ProtectWithPassword, RemoveSecurity, FillField, ClearForm, ImportData, RunJavaScript, RunFormScript,
                   SetDocumentScript, SetFieldScript, RecognizeText, SaveAsPdfa, Batch>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&(!std::same_as<std::remove_cvref_t<V>, Edit>)Edit(V&& v)
      : value_(std::forward<V>(v)) {}

  const Variant& value() const { return value_; }

  // The undo and redo label ("Rotate pages", "Add sticky note", "Change
  // Title", a batch's own text).
  std::string label() const;
  EditScope scope() const;
  // Nothing when perms allow the edit, else NotPermitted with its action.
  base::Status<EngineError> required_permission(const crypt::Permissions& perms) const;
  // The passwords the document has after the edit, when it changes them.
  std::optional<Passwords> password_change() const;

  bool operator==(const Edit&) const = default;

 private:
  Variant value_;
};

inline bool Batch::operator==(const Batch& other) const { return label == other.label && edits == other.edits; }

}  // namespace vl::engine
