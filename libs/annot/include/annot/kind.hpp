// annot::AnnotKind: the kind of a new comment together with its geometry,
// and the small tables of the comment vocabulary (markup kinds, note and
// attachment icons, fill-and-sign marks). Plain copyable values; the tags
// are the ones the engine's edit records and the desktop program store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "annot/geometry.hpp"
#include "annot/line_ending.hpp"
#include "annot/point.hpp"
#include "annot/stamp_kind.hpp"
#include "annot/style.hpp"
#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/object_id.hpp"

namespace vl::annot {

// The private key of a redaction mark that lists its searched terms.
inline constexpr std::string_view kRedactTermsKey = "VLTerms";

enum class TextMarkupKind : std::uint8_t { Highlight = 0, Underline = 1, Strikethrough = 2, Squiggly = 3 };
// Highlight, Underline, StrikeOut or Squiggly.
std::string_view subtype(TextMarkupKind kind);
// "Highlight", "Underline", "Strikethrough" or "Squiggly".
std::string_view label(TextMarkupKind kind);

enum class NoteIcon : std::uint8_t {
  Comment = 0,
  Note = 1,
  Help = 2,
  Insert = 3,
  Key = 4,
  NewParagraph = 5,
  Paragraph = 6
};
std::string_view name(NoteIcon icon);
// Exact, case-sensitive; none for any other name.
std::optional<NoteIcon> note_icon_from_name(std::string_view name);

enum class AttachmentIcon : std::uint8_t { PushPin = 0, Paperclip = 1, Graph = 2, Tag = 3 };
std::string_view name(AttachmentIcon icon);

enum class FillSignMark : std::uint8_t { Checkmark = 0, Cross = 1, Dot = 2, Line = 3 };
// VLCheck, VLCross, VLDot or VLLine.
std::string_view name(FillSignMark mark);
// "Checkmark", "Cross", "Dot" or "Line".
std::string_view label(FillSignMark mark);

// Strokes of a drawing: each a list of points in page space.
using Strokes = std::vector<std::vector<Point>>;

class AnnotKind {
 public:
  // Position: top-left corner of the icon.
  struct Note {
    NoteIcon icon = NoteIcon::Note;
    Point position;
    bool operator==(const Note&) const = default;
  };
  struct TextMarkup {
    TextMarkupKind markup = TextMarkupKind::Highlight;
    std::vector<Quad> quads;
    bool operator==(const TextMarkup&) const = default;
  };
  struct Rectangle {
    Rect rect;
    bool operator==(const Rectangle&) const = default;
  };
  struct Oval {
    Rect rect;
    bool operator==(const Oval&) const = default;
  };
  struct Line {
    LineEnding start;
    LineEnding end;
    Point from;
    Point to;
    bool operator==(const Line&) const = default;
  };
  struct Pencil {
    Strokes strokes;
    bool operator==(const Pencil&) const = default;
  };
  struct TextBox {
    double font_size = 12;
    Rect rect;
    bool operator==(const TextBox&) const = default;
  };
  struct Typewriter {
    double font_size = 12;
    Rect rect;
    bool operator==(const Typewriter&) const = default;
  };
  struct Mark {
    FillSignMark mark = FillSignMark::Checkmark;
    Rect rect;
    bool operator==(const Mark&) const = default;
  };
  struct Signature {
    Strokes strokes;
    bool operator==(const Signature&) const = default;
  };
  struct DynamicStamp {
    StampKind stamp = StampKind::Approved;
    Rect rect;
    std::optional<std::string> by_line;
    bool operator==(const DynamicStamp&) const = default;
  };
  // Outline: the glyph contours of the typed text.
  struct TypedSignature {
    Rect rect;
    Strokes outline;
    bool operator==(const TypedSignature&) const = default;
  };
  // The picture is an object of the document: an image drawn to fill the
  // rectangle, or a form of its own size.
  struct PictureStamp {
    bool is_image = true;
    Rect rect;
    cos::ObjectId picture;
    double picture_width = 0;
    double picture_height = 0;
    std::string name;
    bool operator==(const PictureStamp&) const = default;
  };
  struct Redact {
    RedactStyle style;
    std::vector<Quad> quads;
    std::string overlay_text;
    // The searched words or phrases the mark was made for, if any:
    // applying fails while the page still reads one anywhere.
    std::vector<std::string> terms;
    bool operator==(const Redact&) const = default;
  };
  struct Polygon {
    bool cloud = false;
    std::vector<Point> vertices;
    bool operator==(const Polygon&) const = default;
  };
  struct PolyLine {
    LineEnding start;
    LineEnding end;
    std::vector<Point> vertices;
    bool operator==(const PolyLine&) const = default;
  };
  // The tip is where the line points, the knee where it bends, the box
  // holds the text.
  struct Callout {
    LineEnding ending;
    Rect box;
    Point knee;
    Point tip;
    double font_size = 12;
    bool operator==(const Callout&) const = default;
  };
  struct InsertedText {
    Rect rect;
    bool operator==(const InsertedText&) const = default;
  };
  // The file's bytes are shared, never copied, by copies of the kind.
  struct FileAttachment {
    AttachmentIcon icon = AttachmentIcon::PushPin;
    Point position;
    std::string file_name;
    base::SharedBytes data;
    bool operator==(const FileAttachment& other) const;
  };

  // The alternatives in tag order, 0 to 18.
  using Variant =
      std::variant<Note, TextMarkup, Rectangle, Oval, Line, Pencil, TextBox, Typewriter, Mark, Signature, DynamicStamp,
                   TypedSignature, PictureStamp, Redact, Polygon, PolyLine, Callout, InsertedText, FileAttachment>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&(!std::same_as<std::remove_cvref_t<V>, AnnotKind>)AnnotKind(V&& v)
      : value_(std::forward<V>(v)) {}

  const Variant& value() const { return value_; }
  std::uint8_t tag() const { return static_cast<std::uint8_t>(value_.index()); }

  // What panels show and what becomes the Subj of a new comment ("Sticky
  // Note", "Arrow", "Cloud", "Sign Here", ...).
  std::string_view label() const;
  // The PDF Subtype.
  std::string_view subtype() const;
  // The look a new comment of this kind starts with.
  AnnotStyle default_style() const;
  // Typewriter text, marks, signatures, typed signatures, and image
  // pictures named exactly "Signature" or "Initials".
  bool is_fill_sign_kind() const;

  bool operator==(const AnnotKind&) const = default;

 private:
  Variant value_;
};

}  // namespace vl::annot
