/*
 * Answers questions about an edit without applying it: its label, how much of the document it
 * touches, which permission it needs and whether it changes the passwords. Each answer is a visit
 * of the variant in value_, and a batch derives its scope, permission and passwords from its
 * members by recursion. The type lists at the top sort the edits into groups, which scope() and
 * required_permission() test at compile time. A new edit type must have a label and a permission
 * group to compile, but without further work it silently gets document scope and no password
 * change.
 */
#include "engine/edit.hpp"

#include <type_traits>

#include "base/overloaded.hpp"
#include "engine/comment_names.hpp"
#include "organize/info.hpp"

namespace vl::engine {

namespace {

// True when T is exactly one of Kinds. A const or reference type would match nothing, which is why
// the visitors below strip their argument with std::decay_t first.
template <typename T, typename... Kinds>
constexpr bool kOneOf = (std::is_same_v<T, Kinds> || ...);

// The edits that assemble pages: the page list, bookmarks and labels.
template <typename T>
constexpr bool kPageChange = kOneOf<T, RotatePages, DeletePages, MovePages, InsertBlankPage, DuplicatePages,
                                    ReplacePages, SetPageBoxes, InsertPagesFrom, AddBookmark, RenameBookmark,
                                    DeleteBookmark, MoveBookmark, SetBookmarkPage, BookmarksFromStructure, NumberPages>;

// The edits of existing comments and marks: they change the comment list.
template <typename T>
constexpr bool kCommentEdit =
    kOneOf<T, Measure, AddPictureStamp, DeleteComment, EditComment, Reply, SetReviewStatus, Erase, ReplaceText,
           SetCheckmark, LockComment, MoveComment, ResizeComment, StyleComment, FillComment, SetCommentInfo>;

// The edits that take content out of the document for good.
template <typename T>
constexpr bool kRedaction = kOneOf<T, ApplyRedactions, RemoveRedactionMarks, RemoveHiddenInformation, SanitizeDocument>;

// Links are annotations in a PDF, yet these edits are kept apart from kCommentEdit: they need the
// right to modify the document, not just to annotate it, and their scope is the whole document.
template <typename T>
constexpr bool kLinkEdit = kOneOf<T, AddLink, EditLink, DeleteLink, RemoveAllLinks, CreateLinks>;

// The edits of what pages draw.
template <typename T>
constexpr bool kContentEdit = kOneOf<T, HeaderFooter, Watermark, Background, RemovePageDecoration, AddText, AddImage,
                                     EditAddedItem, DeleteAddedItem, ReplaceAddedImage, EditImage, MoveObjects,
                                     EditTextLine, EditParagraph, Flatten, FlattenFillSign, RecognizeText>;

// "Header & footer", "watermark" or "background": as the removal names it.
std::string decoration_words(edit::DecorationKind kind) {
  // The header and footer case leaves the switch for the return at the end, so the function
  // returns a text for a value outside the enumerators too.
  switch (kind) {
    case edit::DecorationKind::Watermark: return "watermark";
    case edit::DecorationKind::Background: return "background";
    case edit::DecorationKind::HeaderFooter: break;
  }
  return "header & footer";
}

// With update true, "watermark" becomes "Update watermark"; with false, "Add watermark".
std::string add_or_update(bool update, const std::string& what) { return (update ? "Update " : "Add ") + what; }

// The edits that author form fields: they change the document's structure,
// not only the values a filler may set.
template <typename T>
constexpr bool kFieldAuthoring = kOneOf<T, AddField, SetFieldProperties, DuplicateField, DeleteField, SetTabOrder,
                                        MoveFieldInTabOrder, SetDocumentScript, SetFieldScript>;

// The text as written for exactly one element, else with a final "s".
std::string counted(std::string text, std::size_t count) { return count == 1 ? text : text + "s"; }

// The action ends up inside a sentence: EngineError::message() puts it after "the document's
// security settings don't allow", so it must be a phrase that fits there, such as "page changes".
base::Status<EngineError> refuse_unless(bool allowed, const char* action) {
  if (allowed) return base::ok_status<EngineError>();
  return base::err(EngineError(EngineError::NotPermitted{action}));
}

}  // namespace

// The visitor has no generic fallback, so an edit type without a lambda here doesn't compile.
// Counted labels follow the number of elements: one page gives "Rotate page", three give "Rotate
// pages", and an empty list also takes the plural. A batch shows the label it was given, whatever
// its members are.
std::string Edit::label() const {
  return std::visit(
      base::Overloaded{
          [](const RotatePages& e) { return counted("Rotate page", e.pages.size()); },
          [](const DeletePages& e) { return counted("Delete page", e.pages.size()); },
          [](const MovePages& e) { return counted("Move page", e.pages.size()); },
          [](const InsertBlankPage&) { return std::string("Insert blank page"); },
          [](const DuplicatePages& e) { return counted("Duplicate page", e.pages.size()); },
          [](const ReplacePages& e) { return counted("Replace page", e.pages.size()); },
          [](const SetPageBoxes& e) {
            // Only cropping counts its pages; the other box changes read the same for one page or
            // many.
            return e.crop ? counted("Crop page", e.pages.size()) : std::string("Set page boxes");
          },
          // The entry really written: a standard key in any case is that entry.
          [](const SetInfo& e) { return "Change " + organize::standard_info_key(e.key); },
          [](const InsertPagesFrom& e) { return "Insert pages from " + e.source_name; },
          [](const AddBookmark&) { return std::string("Add bookmark"); },
          [](const RenameBookmark&) { return std::string("Rename bookmark"); },
          [](const DeleteBookmark&) { return std::string("Delete bookmark"); },
          [](const MoveBookmark&) { return std::string("Move bookmark"); },
          [](const SetBookmarkPage&) { return std::string("Set bookmark destination"); },
          [](const BookmarksFromStructure&) { return std::string("New bookmarks from structure"); },
          [](const NumberPages&) { return std::string("Number pages"); },
          [](const Measure& e) { return "Measure " + std::string(measure::kind_name(e.measurement.kind)); },
          [](const SetMeasurementScale&) { return std::string("Set measurement scale"); },
          [](const AddComment& e) { return "Add " + std::string(comment_kind_name(e.comment.kind)); },
          [](const AddPictureStamp&) { return std::string("Add stamp"); },
          [](const DeleteComment&) { return std::string("Delete comment"); },
          [](const EditComment&) { return std::string("Edit comment"); },
          [](const Reply&) { return std::string("Reply"); },
          [](const SetReviewStatus& e) { return "Set status " + std::string(annot::label(e.state)); },
          [](const Erase&) { return std::string("Erase"); },
          [](const ReplaceText&) { return std::string("Replace text"); },
          [](const SetCheckmark& e) { return std::string(e.marked ? "Mark with checkmark" : "Remove checkmark"); },
          [](const LockComment& e) { return std::string(e.locked ? "Lock comment" : "Unlock comment"); },
          [](const MoveComment&) { return std::string("Move comment"); },
          [](const ResizeComment&) { return std::string("Resize comment"); },
          [](const StyleComment&) { return std::string("Change comment properties"); },
          [](const FillComment&) { return std::string("Change comment properties"); },
          [](const SetCommentInfo&) { return std::string("Change comment properties"); },
          [](const AddField&) { return std::string("Add field"); },
          [](const SetFieldProperties&) { return std::string("Change field properties"); },
          [](const SetFieldImage& e) { return "Set the image of " + e.field; },
          [](const DuplicateField&) { return std::string("Duplicate field"); },
          [](const DeleteField&) { return std::string("Delete field"); },
          [](const SetTabOrder&) { return std::string("Set tab order"); },
          [](const MoveFieldInTabOrder&) { return std::string("Set tab order"); },
          [](const FillField& e) { return "Fill in " + e.field; },
          [](const ClearForm&) { return std::string("Clear form"); },
          [](const ImportData& e) { return "Import " + e.name; },
          [](const RunJavaScript&) { return std::string("Run JavaScript"); },
          [](const RunFormScript&) { return std::string("Run form script"); },
          [](const SetDocumentScript& e) {
            // Whether a script is held decides between editing and deleting, so both actions share
            // one edit type.
            return std::string(e.script ? "Edit document JavaScript" : "Delete document JavaScript");
          },
          [](const SetFieldScript& e) { return "Edit script of " + e.field; },
          [](const SetInitialView&) { return std::string("Change initial view"); },
          [](const HeaderFooter& e) { return add_or_update(e.update, "header & footer"); },
          [](const Watermark& e) { return add_or_update(e.update, "watermark"); },
          [](const Background& e) { return add_or_update(e.update, "background"); },
          [](const RemovePageDecoration& e) { return "Remove " + decoration_words(e.kind); },
          [](const AddText&) { return std::string("Add text"); },
          [](const AddImage&) { return std::string("Add image"); },
          [](const EditAddedItem&) { return std::string("Edit content"); },
          [](const DeleteAddedItem&) { return std::string("Delete content"); },
          [](const ReplaceAddedImage&) { return std::string("Replace image"); },
          [](const EditImage& e) {
            // This inner visit has no fallback either: a new image action must be named here
            // before the code compiles.
            return std::visit(base::Overloaded{
                                  [](const ImageAction::Move&) { return std::string("Move image"); },
                                  [](const ImageAction::Rotate&) { return std::string("Rotate image"); },
                                  [](const ImageAction::Flip&) { return std::string("Flip image"); },
                                  [](const ImageAction::Replace&) { return std::string("Replace image"); },
                                  [](const ImageAction::Delete&) { return std::string("Delete image"); },
                              },
                              e.action.value);
          },
          [](const MoveObjects& e) { return counted("Move object", e.objects.size()); },
          [](const EditTextLine&) { return std::string("Edit text"); },
          [](const EditParagraph&) { return std::string("Edit text"); },
          [](const RecognizeText&) { return std::string("Recognize text"); },
          [](const AddLink&) { return std::string("Add link"); },
          [](const EditLink&) { return std::string("Change link properties"); },
          [](const DeleteLink&) { return std::string("Delete link"); },
          [](const RemoveAllLinks&) { return std::string("Remove all links"); },
          [](const CreateLinks& e) { return counted("Create link", e.links.size()); },
          [](const Flatten& e) {
            // Equal flags, whether both set or both clear, give the plain label. Past this line
            // exactly one is set, so testing comments alone is enough: comments without fields
            // gives "Flatten comments".
            if (e.comments == e.fields) return std::string("Flatten");
            return std::string(e.comments ? "Flatten comments" : "Flatten form fields");
          },
          [](const FlattenFillSign&) { return std::string("Flatten Fill & Sign"); },
          [](const ApplyRedactions&) { return std::string("Apply redactions"); },
          [](const RemoveRedactionMarks&) { return std::string("Remove redaction marks"); },
          [](const RemoveHiddenInformation&) { return std::string("Remove hidden information"); },
          [](const SanitizeDocument&) { return std::string("Sanitize document"); },
          [](const ProtectWithPassword&) { return std::string("Protect with password"); },
          [](const RemoveSecurity&) { return std::string("Remove security"); },
          [](const SetAltText&) { return std::string("Set alternate text"); },
          [](const MarkDecorative&) { return std::string("Mark figure as decorative"); },
          [](const SaveAsPdfa& e) { return "Save as " + std::string(e.level.label()); },
          [](const Batch& b) { return b.label; },
      },
      value_);
}

// Narrow scopes are given only to the kinds listed here, and anything else counts as a change of
// the whole document. The branches are resolved per type at compile time, so only AddComment and
// Batch look at the edit's own data.
EditScope Edit::scope() const {
  return std::visit(
      [](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, SetInfo>) {
          return EditScope::Info;
        } else if constexpr (std::is_same_v<T, SetFieldImage>) {
          // Kept out of the FillField group below, but with the same scope.
          return EditScope::Fields;
        } else if constexpr (std::is_same_v<T, AddComment>) {
          // An attachment adds an embedded file: the whole document changes.
          const bool attachment = std::holds_alternative<annot::AnnotKind::FileAttachment>(e.comment.kind.value());
          // The comment's kind is known only at run time, so the same edit type can have either
          // scope.
          return attachment ? EditScope::Document : EditScope::Comments;
        } else if constexpr (kCommentEdit<T>) {
          return EditScope::Comments;
        } else if constexpr (kOneOf<T, FillField, ClearForm, RunJavaScript, RunFormScript>) {
          return EditScope::Fields;
        } else if constexpr (std::is_same_v<T, Batch>) {
          // An empty batch has no first member to ask, and calling front() on it would be
          // undefined; it gets the widest scope.
          if (e.edits.empty()) return EditScope::Document;
          const EditScope first = e.edits.front().scope();
          for (const Edit& edit : e.edits) {
            // A batch keeps a narrow scope only if its members all agree. Two FillField edits give
            // Fields, while SetCheckmark with FillField gives Document, although neither of them
            // alone has that scope.
            if (edit.scope() != first) return EditScope::Document;
          }
          return first;
        } else {
          // SetMeasurementScale lands here as well: it needs only the right to annotate, but it
          // isn't in kCommentEdit, so its scope is the whole document.
          return EditScope::Document;
        }
      },
      value_);
}

// Checks the edit against the permissions without touching the document. Each type falls into the
// first group that matches, and the group fixes both the right that is asked for and the words of
// the refusal.
base::Status<EngineError> Edit::required_permission(const crypt::Permissions& perms) const {
  return std::visit(
      [&](const auto& e) -> base::Status<EngineError> {
        using T = std::decay_t<decltype(e)>;
        if constexpr (kPageChange<T>) {
          return refuse_unless(perms.can_assemble(), "page changes");
        } else if constexpr (kOneOf<T, AddComment, SetMeasurementScale> || kCommentEdit<T>) {
          // AddComment and SetMeasurementScale are named beside the group because kCommentEdit
          // leaves them out: scope() treats both differently from the edits in that list.
          return refuse_unless(perms.can_annotate(), "comments");
        } else if constexpr (std::is_same_v<T, SetFieldImage>) {
          // Asks for the same right as FillField below; only the wording of the refusal differs.
          return refuse_unless(perms.can_fill_forms(), "filling in form fields");
        } else if constexpr (kLinkEdit<T> || kContentEdit<T> || kFieldAuthoring<T> || kRedaction<T> ||
                             kOneOf<T, SetInfo, SetInitialView, ImportData, SetAltText, MarkDecorative, SaveAsPdfa>) {
          // ImportData belongs here and not with the form-filling edits: a document that allows
          // filling in forms but no modification accepts FillField and refuses an import.
          // Authoring fields is held to the same stricter right, as are links and redactions.
          return refuse_unless(perms.can_modify(), "changes to the document");
        } else if constexpr (kOneOf<T, FillField, ClearForm, RunJavaScript, RunFormScript>) {
          return refuse_unless(perms.can_fill_forms(), "filling in forms");
        } else if constexpr (std::is_same_v<T, Batch>) {
          // A batch needs every right its members need, and the first refusal is returned as the
          // batch's own. With FillField and then DeletePages, a document that allows only form
          // filling refuses with "page changes". An empty batch needs nothing and passes.
          for (const Edit& edit : e.edits) VL_CHECK(edit.required_permission(perms));
          return base::ok_status<EngineError>();
        } else {
          // Only the two security edits may get this far. An edit type missing from all the groups
          // above stops the build here, so it can't pick up a permission rule by accident.
          static_assert(kOneOf<T, ProtectWithPassword, RemoveSecurity>);
          // Protecting and removing security both change it.
          return refuse_unless(has_full_access(perms), "changing security");
        }
      },
      value_);
}

// Tells three cases apart: no value means that the passwords stay as they are, an empty Passwords
// means that they are removed, and a filled one holds the new ones. Callers must therefore test
// the optional itself, not only what is in it.
std::optional<Passwords> Edit::password_change() const {
  return std::visit(
      base::Overloaded{
          [](const ProtectWithPassword& p) -> std::optional<Passwords> {
            // The file layer reads the saved file back with the permissions
            // password when there is one: its author keeps full access.
            const ProtectionSettings& s = p.settings;
            // With only an open password "a", both places hold "a"; with "a" to open and "b" for
            // permissions, they hold "a" and "b".
            return Passwords{s.open_password, s.permissions_password ? s.permissions_password : s.open_password};
          },
          [](const RemoveSecurity&) -> std::optional<Passwords> { return Passwords{}; },
          [](const Batch& b) {
            // The last change wins, as the edits are applied in order. Protecting and then
            // removing security gives an empty Passwords, not an absent one, while a member that
            // changes no password leaves the earlier result alone.
            std::optional<Passwords> last;
            for (const Edit& e : b.edits) {
              if (auto change = e.password_change()) last = std::move(change);
            }
            return last;
          },
          [](const auto&) -> std::optional<Passwords> { return std::nullopt; },
      },
      value_);
}

}  // namespace vl::engine
