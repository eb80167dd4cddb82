// Redaction in the window: the rules marks are made by (code sets and the
// overlay text, page ranges, word lists, the tool's rectangle), then the
// flows through the registered units: find and mark on a job, apply and
// save with the text gone from the file, the properties dialog's Cancel,
// the hidden-information rows, and the crash-recovery copy written again
// once content is removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "desktop/models/redaction_marks.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/redact_apply/redact_apply_dialog.hpp"
#include "dialogs/redact_pages/redact_pages_dialog.hpp"
#include "dialogs/redact_props/redact_props_dialog.hpp"
#include "dialogs/redact_search/redact_search_dialog.hpp"
#include "dialogs/redact_search/word_list_file.hpp"
#include "dialogs/remove_hidden/remove_hidden_dialog.hpp"
#include "engine/comment_edits.hpp"
#include "platform/whole_file.hpp"
#include "support/tree_rows.hpp"
#include "support/unit_harness.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/redact_mark/redact_area.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using redact_ui::RedactionProperties;
using test::UnitHarness;

// Lowers byte by byte. The unsigned char parameter matters: std::tolower is defined only for
// values of unsigned char and EOF, and a plain char holding 0xC3 may be negative.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The registry returns a base type, so the caller names the concrete one. An id that isn't
// registered and an id held by another type both give a null pointer, and both fail the same
// expectation with the id in its message.
template <class T>
T& unit(UnitHarness& h, std::string_view id) {
  T* found = dynamic_cast<T*>(h.registry().find(id));
  EXPECT_NE(found, nullptr) << id;
  return *found;
}

// Takes a single mark's edit. std::get throws std::bad_variant_access on any other alternative, so
// a Batch of marks has to be told apart with std::get_if before this is called.
const annot::AnnotKind::Redact& redact_of(const engine::Edit& edit) {
  return std::get<annot::AnnotKind::Redact>(std::get<engine::AddComment>(edit.value()).comment.kind.value());
}

// Each row acts on properties fresh from their defaults, then two things are compared: the overlay
// text, which is worked out from the settings, and selected_codes, which keeps the ticks in the
// order they were made. The two orders differ on purpose in several rows.
TEST(RedactionProperties, CodeSetsTicksAndTheOverlayText) {
  const struct {
    const char* name;
    std::function<void(RedactionProperties&)> act;
    std::string overlay;
    std::vector<std::string> ticked;
  } rows[] = {
      {"no overlay whatever is set",
       [](RedactionProperties& p) {
         // use_overlay stays off here, so both the custom text and the code are ignored in the
         // text, yet the tick itself is still recorded.
         p.custom_text = "x";
         p.use_codes = true;
         redact_ui::toggle_code(p, "(b)(6)", true);
       },
       "",
       {"(b)(6)"}},
      {"custom text verbatim",
       [](RedactionProperties& p) {
         // With use_codes off the custom text is used as typed, its outer spaces included.
         p.use_overlay = true;
         p.custom_text = " Secret ";
       },
       " Secret ",
       {}},
      {"codes in the set's order, not the ticking order",
       [](RedactionProperties& p) {
         // Ticked as (b)(6) then (b)(1)(A), and selected_codes stays so; the overlay text lists
         // them the other way round, as the set does.
         p.use_overlay = p.use_codes = true;
         redact_ui::toggle_code(p, "(b)(6)", true);
         redact_ui::toggle_code(p, "(b)(1)(A)", true);
       },
       "(b)(1)(A), (b)(6)",
       {"(b)(6)", "(b)(1)(A)"}},
      {"clearing a tick, ticking again puts it last",
       [](RedactionProperties& p) {
         // The ticks go {(b)(2), (b)(5)}, then {(b)(5)}, then {(b)(5), (b)(2)}. The overlay text
         // doesn't show the move, since it follows the set's order.
         p.use_overlay = p.use_codes = true;
         for (const char* code : {"(b)(2)", "(b)(5)"}) redact_ui::toggle_code(p, code, true);
         redact_ui::toggle_code(p, "(b)(2)", false);
         redact_ui::toggle_code(p, "(b)(2)", true);
       },
       "(b)(2), (b)(5)",
       {"(b)(5)", "(b)(2)"}},
      {"another set empties the ticks, there and back",
       [](RedactionProperties& p) {
         // Going to the other set drops (b)(6), and coming back drops (k)(2) in turn, so neither
         // set remembers its ticks and the overlay ends empty.
         p.use_overlay = p.use_codes = true;
         redact_ui::toggle_code(p, "(b)(6)", true);
         redact_ui::choose_code_set(p, "privacy-act");
         EXPECT_TRUE(p.selected_codes.empty());
         redact_ui::toggle_code(p, "(k)(2)", true);
         redact_ui::choose_code_set(p, "foia");
       },
       "",
       {}},
      {"the same set keeps them",
       [](RedactionProperties& p) {
         // Choosing the set already in use must not count as a change. The tick survives because
         // "foia" is also what the properties start with.
         p.use_overlay = p.use_codes = true;
         redact_ui::toggle_code(p, "(b)(6)", true);
         redact_ui::choose_code_set(p, "foia");
       },
       "(b)(6)",
       {"(b)(6)"}},
      {"a code the set lacks stands alone",
       [](RedactionProperties& p) {
         // (k)(2) belongs to the other set. Both ticks are recorded, but the overlay text is
         // (k)(2) alone rather than a list of the two.
         p.use_overlay = p.use_codes = true;
         redact_ui::toggle_code(p, "(b)(6)", true);
         redact_ui::toggle_code(p, "(k)(2)", true);
       },
       "(k)(2)",
       {"(b)(6)", "(k)(2)"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RedactionProperties p;
    row.act(p);
    EXPECT_EQ(redact_ui::overlay_text(p), row.overlay);
    EXPECT_EQ(p.selected_codes, row.ticked);
    // The mark carries it with the fill and the overlay's look.
    p.overlay_style.font_size = 10;
    // A fill unlike the default black, so the comparison below can't pass on a default.
    p.fill = annot::Rgb{0, 0, 1};
    const engine::Edit edit = redact_ui::mark_edit(p, 1, {{0, 10, 10, 10, 0, 0, 10, 0}}, "Tester");
    EXPECT_EQ(redact_of(edit).overlay_text, row.overlay);
    EXPECT_EQ(redact_of(edit).style.font_size, 10);
    // The fill travels in the comment's own style, while the overlay's font size travels in the
    // redaction kind's style; a change to one place doesn't reach the other.
    EXPECT_EQ(std::get<engine::AddComment>(edit.value()).comment.style.fill, p.fill);
  }
}

// done counts finished pages, so the page being read is done + 1, held to total: 13 of 14 gives
// page 14, and 14 of 14 gives 14 again rather than 15. A total of 0 gives no text at all.
TEST(RedactionSearch, TheProgressNamesThePageBeingReadCountedFromOne) {
  const struct {
    std::uint64_t done, total;
    const char* text;
  } rows[] = {
      // Before the first page is done.
      {0, 14, "Searching page 1 of 14\u2026"},
      {13, 14, "Searching page 14 of 14\u2026"},
      // Every page done.
      {14, 14, "Searching page 14 of 14\u2026"},
      {0, 1, "Searching page 1 of 1\u2026"},
      // The worker has not counted the pages yet.
      {0, 0, ""},
  };
  for (const auto& row : rows) EXPECT_EQ(redact_ui::search_progress_text(row.done, row.total), row.text) << row.done;
}

// The range is typed counting from one with both ends included, and comes back as indexes from
// zero. In five pages, 0 to 2 is raised to 1 to 2 and gives {0, 1}; 3 to 9 is lowered to 3 to 5
// and gives {2, 3, 4}; 7 to 9 lies wholly past the end and gives nothing.
TEST(RedactionRanges, PagesHeldToTheDocumentAndGroupedWhenSeveral) {
  const struct {
    std::uint64_t from, to;
    std::vector<std::uint64_t> pages;
  } rows[] = {{0, 2, {0, 1}}, {3, 9, {2, 3, 4}}, {7, 9, {}}, {2, 2, {1}}, {5, 5, {4}}};
  for (const auto& row : rows) EXPECT_EQ(redact_ui::range_pages(row.from, row.to, 5), row.pages) << row.from;

  // The geometry is looked up by page index, so the Letter box set on index 1 is the one the
  // single mark below must take.
  std::vector<render::inspect::PageGeometry> pages(2);
  pages[1].page_box = {0, 0, 612, 792};
  // No pages means no edit at all, not an empty batch, so nothing reaches the undo history.
  EXPECT_FALSE(redact_ui::whole_page_marks({}, pages, {}, "T"));
  const std::vector<std::uint64_t> one = {1};
  const std::optional<engine::Edit> alone = redact_ui::whole_page_marks({}, pages, one, "T");
  ASSERT_TRUE(alone);
  // The corners run top-left, top-right, bottom-left, bottom-right, with y growing upwards as in
  // the PDF. redact_of also proves that one page gives a plain comment edit, since it would throw
  // on a batch.
  EXPECT_EQ(redact_of(*alone).quads, (std::vector<annot::Quad>{{0, 792, 612, 792, 0, 0, 612, 0}}));
  const std::vector<std::uint64_t> both = {0, 1};
  const std::optional<engine::Edit> grouped = redact_ui::whole_page_marks({}, pages, both, "T");
  ASSERT_TRUE(grouped);
  // Several marks have to share one Batch, because its label is what makes them a single undo
  // step.
  const auto* batch = std::get_if<engine::Batch>(&grouped->value());
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->label, "Mark pages for redaction");
  EXPECT_EQ(batch->edits.size(), 2u);
}

// Lines are trimmed, blank ones dropped, a repeat kept once at its first place, and a line of 300
// characters cut to 256. The carriage return of a Windows line end must not stay in the term, or
// it would never match.
TEST(RedactionWordLists, EntriesTrimmedCutOnceEachAndAtMostAThousand) {
  const std::string long_line(300, 'x');
  EXPECT_EQ(redact_ui::word_list_entries("  secret \n\nsecret\n" + long_line + "\r\nTop Secret\n"),
            (std::vector<std::string>{"secret", std::string(256, 'x'), "Top Secret"}));
  // The first thousand entries are kept and the rest dropped: term0 to term999 out of term0 to
  // term1199.
  std::string many;
  for (int i = 0; i < 1200; ++i) many += "term" + std::to_string(i) + "\n";
  const std::vector<std::string> kept = redact_ui::word_list_entries(many);
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_EQ(kept.back(), "term999");
  // What "Mark all" searches for in each mode.
  EXPECT_TRUE(redact_ui::search_request(0, "  \t ", "a", redact::PatternKind::Dates).empty());
  // The outer spaces go but the inner one stays, so the phrase is searched as one term and not as
  // two words.
  EXPECT_EQ(redact_ui::search_request(0, " Java Script ", "", redact::PatternKind::Dates).terms,
            std::vector<std::string>{"Java Script"});
  // Mode 1 reads the word list alone: the phrase "x" doesn't stand in for a list that holds
  // nothing but blanks.
  EXPECT_TRUE(redact_ui::search_request(1, "x", "\n \n", redact::PatternKind::Dates).empty());
  // Mode 2 goes by the pattern kind; the phrase and the list are passed filled in to show that
  // they don't get in its way.
  EXPECT_EQ(redact_ui::search_request(2, "x", "y", redact::PatternKind::Dates).pattern, redact::PatternKind::Dates);
}

TEST(RedactionWordLists, FilesOverOneMegabyteAreRefusedAndEncodingsRead) {
  testkit::ScratchDir scratch;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is handed back for reading.
    std::ofstream(scratch / name, std::ios::binary) << bytes;
    return scratch / name;
  };
  // Far over the limit, to check the message, which names the file without its folder.
  const auto too_large = redact_ui::read_word_list(write("big.txt", std::string(2 * 1024 * 1024, 'a')));
  ASSERT_FALSE(too_large.ok());
  EXPECT_EQ(too_large.error(), "big.txt is too large for a word list (at most 1 MB).");
  // One byte over 1024 * 1024, so the limit is counted in binary megabytes.
  EXPECT_FALSE(redact_ui::read_word_list(write("edge.txt", std::string(1024 * 1024 + 1, 'a'))).ok());
  std::string many;
  for (int i = 0; i < 1200; ++i) many += "line " + std::to_string(i) + "\n";
  const auto kept = redact_ui::read_word_list(write("many.txt", many));
  ASSERT_TRUE(kept.ok());
  // 1000 lines are kept of the 1200. They are joined by line feeds with none at the end, hence
  // 999.
  EXPECT_EQ(std::count(kept.value().begin(), kept.value().end(), '\n'), 999);
  // The literals are split where a letter such as 'a' or 'c' would otherwise be read as part of
  // the hex escape before it. The UTF-16 rows give their lengths, 8 and 6 bytes, because they
  // contain zero bytes at which a string built from the literal alone would end. The text comes
  // out as UTF-8 without the byte order mark: E9 00 becomes C3 A9, and a stray FF becomes the
  // replacement character EF BF BD.
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } rows[] = {
      {"utf-8 mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\n",
       "caf\xC3\xA9\n"},
      {"utf-16 little-endian",
       std::string("\xFF\xFE"
                   "a\0\n\0\xE9\0",
                   8),
       "a\n\xC3\xA9"},
      {"utf-16 big-endian", std::string("\xFE\xFF\0a\0\n", 6), "a\n"},
      {"ill-formed utf-8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& row : rows) {
    const std::string text = redact_ui::word_list_text(
        base::ByteSpan(reinterpret_cast<const std::uint8_t*>(row.bytes.data()), row.bytes.size()));
    EXPECT_EQ(text, row.text) << row.name;
  }
}

// Plays a press and a release through area_step for each row, with the drag's state held by the
// caller between the two calls, as it has to be between frames.
TEST(RedactionArea, RectanglesOnThePageOnlyAndNotTooSmall) {
  canvas::PagePlacement placement;
  // The page's corner is at (100, 100) on the screen and y is turned over: x becomes x - 100 and y
  // becomes 792 - (y - 100). So (172, 172) is (72, 720) on the page and (244, 208) is (144, 684).
  placement.rect = {100, 100, 712, 892};  // a Letter page at zoom 1
  placement.size = {612, 792};
  render::inspect::PageGeometry geometry;
  geometry.page_box = {0, 0, 612, 792};
  geometry.width = 612;
  geometry.height = 792;
  // The second row is 2.5 points wide (174.5 - 172) and tall enough, so a short side alone is
  // reason to refuse. In the last row x = 800 would be 700 on the page and is held to its right
  // edge, 612.
  const struct {
    const char* name;
    std::array<float, 2> from, to;
    std::optional<annot::Quad> area;
  } rows[] = {
      {"inside", {172, 172}, {244, 208}, annot::Quad{72, 720, 144, 720, 72, 684, 144, 684}},
      {"under three points wide", {172, 172}, {174.5f, 260}, std::nullopt},
      {"a click", {172, 172}, {172, 172}, std::nullopt},
      {"across the edge is held to the page",
       {690, 120},
       {800, 140},
       annot::Quad{590, 772, 612, 772, 590, 752, 612, 752}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<redact_ui::AreaDrag> drag;
    canvas::PageInput press;
    press.pointer = row.from;
    press.press_origin = row.from;
    press.held = press.drag_started = true;
    // A press on the page is taken even before it is known whether the drag will be large enough
    // to mark anything.
    EXPECT_TRUE(redact_ui::area_step(drag, press, placement, 0, geometry, nullptr).taken);
    canvas::PageInput release;
    release.pointer = row.to;
    release.press_origin = row.from;
    release.drag_stopped = true;
    const redact_ui::AreaStep step = redact_ui::area_step(drag, release, placement, 0, geometry, nullptr);
    // The drag ends at the release whether or not an area came of it; left set, it would carry
    // over into the next press.
    EXPECT_FALSE(drag);
    EXPECT_EQ(step.area, row.area);
  }
  // A press beside the page starts nothing; another page's pass does not end a drag.
  std::optional<redact_ui::AreaDrag> drag;
  canvas::PageInput outside;
  // (50, 50) is left of and above the placement, which begins at (100, 100).
  outside.pointer = outside.press_origin = {50, 50};
  outside.held = outside.drag_started = true;
  EXPECT_FALSE(redact_ui::area_step(drag, outside, placement, 0, geometry, nullptr).taken);
  EXPECT_FALSE(drag);
  // The drag began on page index 1 while area_step below is called for page 0. Every page sees the
  // same release, so a page that doesn't own the drag must leave it for the one that does.
  drag = redact_ui::AreaDrag{1, {172, 172}};
  canvas::PageInput release;
  release.pointer = {200, 200};
  release.drag_stopped = true;
  EXPECT_FALSE(redact_ui::area_step(drag, release, placement, 0, geometry, nullptr).area);
  EXPECT_TRUE(drag);
}

// A harness with the application's units registered, so commands, dialogs and jobs run as in the
// window. Registering comes first, in the constructor, since the tests look units up by id and run
// their commands.
struct Window {
  Window() { register_units(h.registry()); }
  bool open_text(const std::vector<std::string>& texts) {
    return h.open("text.pdf", std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf(texts))).has_value();
  }
  RedactSearchDialog& search() { return unit<RedactSearchDialog>(h, "dialog.redact_search"); }
  // Mark all with the phrase; the number the dialog shows.
  std::optional<std::size_t> mark_all(const std::string& phrase) {
    // The command opens the dialog and the frame draws it before its fields are filled in
    // directly, without typing. The search then runs as a job: the first settle waits for the
    // worker, the second lets the frames take its result, and only then is the result read.
    EXPECT_TRUE(h.run("redact.search").ok());
    h.frame();
    search().search().mode = 0;
    search().search().phrase = phrase;
    search().mark_all(h.ctx());
    EXPECT_TRUE(h.ctx().jobs().settle(120));
    h.settle();
    return search().search().result;
  }
  // The workers' results used, and what they asked for in turn (the
  // recovery copy after a whole-document edit).
  void finish_jobs() {
    // The follow-up job doesn't exist until the first result has been used, so one longer wait
    // could not replace the second round.
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(h.ctx().jobs().settle(120));
      h.settle();
    }
  }
  // Looked up again on each call through the active document's id, so a document must be open.
  const engine::Document& document() { return *h.engine().document(*h.active()); }
  UnitHarness h;
};

// The rows share one document, so marks and undo steps carry over. "secret" finds both "Secret"
// and the start of "SECRETS". A blank phrase or one that isn't there reports 0, not an absent
// result, and leaves the undo label the previous row left.
TEST(RedactionFlow, MarkAllIgnoresCaseAndWordEdgesAndIsOneUndoStep) {
  Window w;
  ASSERT_TRUE(w.open_text({"Secret plan", "No SECRETS here", "nothing"}));
  const struct {
    const char* phrase;
    std::size_t marked;
  } rows[] = {{"secret", 2}, {"   ", 0}, {"absent", 0}, {"SECRET PLAN", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.phrase);
    const std::string before = w.document().undo_label().value_or("");
    EXPECT_EQ(w.mark_all(row.phrase), row.marked);
    EXPECT_EQ(w.h.dialog(), DialogKind::RedactSearch) << "Mark all keeps the dialog open";
    EXPECT_EQ(w.document().undo_label().value_or(""), row.marked ? "Mark for redaction" : before);
  }
  // The count is that of the last search, 1, and not the sum of all rows. Either role is accepted
  // for the node.
  EXPECT_TRUE(test::node_of(w.h.tree(), "Label", "1 match(es) marked for redaction.") ||
              test::node_of(w.h.tree(), "Text", "1 match(es) marked for redaction."));
}

// Mark all finds what the redaction tools find on the files where our
// reading and another reader's could part, and says what they say: no
// match across a word gap drawn as a kern, the text in a font encoded by a
// Unicode CMap, the page whose content can't be read to its end named
// (and applying refused there), a copy in a hidden layer marked.
TEST(RedactionFlow, MarkAllFindsAndNamesWhatTheToolsDo) {
  const fs::path data = fs::path(VL_SOURCE_DIR) / "libs/automation/tests/data/redaction";
  const std::string unread =
      "page 1 has content that can't be read to its end; what follows that point is neither shown nor searched";
  const std::string applied = "Applied 1 redaction mark. Save to remove the content from the file.";
  struct Case {
    const char* file;
    const char* phrase;
    std::size_t marked;
    // Compared whole, so a file that reads to its end must give no note at all. A note is due even
    // when nothing matched, since the phrase could be in the part that wasn't read.
    std::vector<std::string> notes;
    std::string applying;  // the notice once applied
  };
  const Case cases[] = {
      {"kerned-heading.pdf", "traces", 0, {}, ""},
      {"kerned-heading.pdf", "Trace", 1, {}, applied},
      {"cjk-unicode-cmap.pdf", "Heron", 1, {}, applied},
      {"unreadable-content.pdf", "milling", 0, {unread}, ""},
      {"unreadable-content.pdf",
       "First",
       1,
       {unread},
       "Apply redactions failed: page 1 has content that can't be read, so it can't be redacted safely"},
      {"hidden-layer-copy.pdf",
       "Osprey",
       2,
       {},
       "Applied 2 redaction marks. Save to remove the content from the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.phrase);
    // A fresh window for each case, so marks and notices from one file can't answer for the next.
    Window w;
    auto bytes = platform::read_whole_file(data / c.file);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(w.h.open(c.file, bytes.value()));
    EXPECT_EQ(w.mark_all(c.phrase), c.marked);
    EXPECT_EQ(w.search().search().notes, c.notes);
    for (const std::string& note : c.notes) {
      EXPECT_TRUE(test::node_of(w.h.tree(), "Label", note) || test::node_of(w.h.tree(), "Text", note)) << note;
    }
    // Nothing was marked, so there is nothing to apply; these cases leave their notice text empty.
    if (c.marked == 0) continue;
    ASSERT_TRUE(w.h.run("redact.apply").ok());
    w.h.frame();
    ASSERT_TRUE(test::click(w.h, "Button", "Apply"));
    w.finish_jobs();
    ASSERT_TRUE(w.h.notice());
    EXPECT_EQ(w.h.notice()->text, c.applying);
  }
}

TEST(RedactionFlow, PageRangesMarkOnePageAloneAndSeveralAsOneStep) {
  Window w;
  ASSERT_TRUE(w.open_text({"one", "two", "three"}));
  const struct {
    std::uint64_t from, to;
    std::size_t marks;
  } rows[] = {{2, 9, 2}, {3, 3, 1}, {0, 1, 1}};
  // The ranges mark the same three-page document one after another, so the marks add up: 2 to 9 is
  // held to pages 2 and 3, then page 3 again, then 0 to 1 is page 1, giving totals of 2, 3 and 4.
  std::size_t total = 0;
  for (const auto& row : rows) {
    ASSERT_TRUE(w.h.run("redact.pages").ok());
    w.h.frame();
    RedactPagesDialog::Range& range = unit<RedactPagesDialog>(w.h, "dialog.redact_pages").range();
    range = {row.from, row.to, false};
    ASSERT_TRUE(test::click(w.h, "Button", "OK"));
    total += row.marks;
    EXPECT_EQ(w.document().view().annotations.size(), total) << row.from;
    // The single mark's label is taken from the edit itself instead of being written out here. The
    // next check makes sure it differs from the batch's, or comparing the undo label would prove
    // nothing.
    const std::string own = redact_ui::mark_edit({}, 0, {}, "").label();
    EXPECT_NE(own, "Mark pages for redaction");
    EXPECT_EQ(w.document().undo_label(), row.marks > 1 ? "Mark pages for redaction" : own);
  }
}

// Cancel comes first because it must leave the defaults behind: the OK round then begins with the
// overlay off and the fill set, and the same two clicks mean the same changes.
TEST(RedactionFlow, CancelPutsThePropertiesBackAndOkKeepsThem) {
  Window w;
  ASSERT_TRUE(w.open_text({"x"}));
  // A reference to the dialog's own properties, so it shows each change as it is made and can
  // still be read after the dialog closes.
  const RedactionProperties& shown = unit<RedactPropsDialog>(w.h, "dialog.redact_props").properties();
  for (const char* button : {"Cancel", "OK"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(w.h.run("redact.properties").ok());
    w.h.frame();
    ASSERT_TRUE(test::click(w.h, "CheckBox", "Use overlay text"));
    ASSERT_TRUE(test::click(w.h, "CheckBox", "No colour"));
    EXPECT_TRUE(shown.use_overlay) << "changes show while the dialog is open";
    ASSERT_TRUE(test::click(w.h, "Button", button));
    EXPECT_FALSE(w.h.dialog());
    // After Cancel the overlay is off and the fill is back; after OK the overlay is on and the
    // fill is empty, which is how "No colour" is held.
    EXPECT_EQ(shown.use_overlay, std::string(button) == "OK");
    EXPECT_EQ(shown.fill.has_value(), std::string(button) == "Cancel");
  }
  // Escape is a Cancel too.
  ASSERT_TRUE(w.h.run("redact.properties").ok());
  w.h.frame();
  // OK left the overlay on, so this click turns it off, and Escape has to bring it back on.
  ASSERT_TRUE(test::click(w.h, "CheckBox", "Use overlay text"));
  w.h.press(shell::Key::Escape);
  EXPECT_TRUE(shown.use_overlay);
}

TEST(RedactionFlow, TheFillAndTheFontColourEachTakeTheirOwnSwatch) {
  Window w;
  ASSERT_TRUE(w.open_text({"x"}));
  const RedactionProperties& shown = unit<RedactPropsDialog>(w.h, "dialog.redact_props").properties();
  ASSERT_TRUE(w.h.run("redact.properties").ok());
  w.h.frame();
  ASSERT_TRUE(test::click(w.h, "CheckBox", "Use overlay text"));
  // fill and font are the state after each click, carried on from the row before: the yellow font
  // colour is still there after the fill turns blue, and the blue fill after the font turns red.
  const struct {
    const char* colour;
    std::size_t row;  // 0 the fill's, 1 the font's
    annot::Rgb fill, font;
  } clicks[] = {
      {"Yellow", 1, {0, 0, 0}, {1.0, 0.94, 0.0}},
      {"Blue", 0, {0.0, 0.47, 0.84}, {1.0, 0.94, 0.0}},
      {"Red", 1, {0.0, 0.47, 0.84}, {0.89, 0.13, 0.13}},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.colour);
    const std::vector<const a11y::Node*> rows = test::nodes_of(w.h.tree(), "Button", c.colour);
    ASSERT_EQ(rows.size(), 2u);
    // Both rows have buttons with the same names. The click below is addressed by id, so equal ids
    // would send it to the wrong row or leave no way to choose.
    ASSERT_NE(rows[0]->id, rows[1]->id);
    ASSERT_NE(rows[0]->rect, rows[1]->rect);
    w.h.send({shell::WidgetAction{shell::WidgetActionKind::Click, rows[c.row]->id}});
    EXPECT_EQ(shown.fill, c.fill);
    EXPECT_EQ(shown.overlay_style.text_color, c.font);
    // Each row rings its own colour.
    const std::vector<const a11y::Node*> after = test::nodes_of(w.h.tree(), "Button", c.colour);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[c.row]->selected.value_or(false));
  }
  // The last font colour chosen also reaches the marks made from these properties.
  EXPECT_EQ(redact_of(redact_ui::mark_edit(shown, 0, {}, "")).style.text_color, (annot::Rgb{0.89, 0.13, 0.13}));
}

TEST(RedactionFlow, HiddenInformationRowsStartTickedWhereThereIsSome) {
  using redact::SanitizeCategory;
  const std::vector<RemoveHiddenDialog::Row> rows =
      hidden_rows({{SanitizeCategory::Metadata, 1}, {SanitizeCategory::Bookmarks, 2}});
  // There is a row for every category, including those that were not counted; ticks alone tell
  // where something was found.
  ASSERT_EQ(rows.size(), redact::kSanitizeCategories.size());
  for (const RemoveHiddenDialog::Row& row : rows) {
    EXPECT_EQ(row.checked, row.category == SanitizeCategory::Metadata || row.category == SanitizeCategory::Bookmarks);
  }
  // At least one ticked row is needed. Clearing the ticks and having found nothing both end with
  // nothing to remove.
  EXPECT_TRUE(can_remove(rows));
  std::vector<RemoveHiddenDialog::Row> cleared = rows;
  for (RemoveHiddenDialog::Row& row : cleared) row.checked = false;
  EXPECT_FALSE(can_remove(cleared));
  EXPECT_FALSE(can_remove(hidden_rows({})));

  // The same rule in the window: this one-page text file has nothing hidden, so the button and the
  // Metadata box are there but disabled.
  Window w;
  ASSERT_TRUE(w.open_text({"x"}));
  ASSERT_TRUE(w.h.run("protect.remove_hidden").ok());
  w.h.frame();
  EXPECT_EQ(w.h.dialog(), DialogKind::RemoveHidden);
  const a11y::Node* remove = test::node_of(w.h.tree(), "Button", "Remove");
  ASSERT_NE(remove, nullptr);
  EXPECT_TRUE(remove->disabled) << "nothing found, nothing to remove";
  const a11y::Node* metadata = test::node_of(w.h.tree(), "CheckBox", "Metadata");
  ASSERT_NE(metadata, nullptr);
  EXPECT_TRUE(metadata->disabled);
}

// The text as pdftotext reads it from the file, and the file decompressed.
struct Written {
  std::string text;
  std::string decompressed;
  bool qpdf_ok = false;
};
// If qpdf writes no file that can be read, decompressed stays empty. A caller that looks for
// missing text has to check first that there is something to search.
Written written(const fs::path& pdf, const fs::path& scratch) {
  Written out;
  out.text = testkit::run_tool({"pdftotext", pdf.string(), "-"}).out;
  const fs::path qdf = scratch / "qdf.pdf";
  // Streams are written uncompressed and objects are taken out of object streams, so a plain
  // search of the bytes can reach their contents.
  testkit::run_tool({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
  auto bytes = platform::read_whole_file(qdf);
  if (bytes.ok()) out.decompressed.assign(bytes.value()->begin(), bytes.value()->end());
  // qpdf exits with 0 only when it has neither errors nor warnings, so a file it merely warns
  // about fails too.
  out.qpdf_ok = testkit::run_tool({"qpdf", "--check", pdf.string()}).exited_with(0);
  return out;
}

TEST(RedactionFlow, FoundTextAppliedAndSavedIsGoneFromTheFile) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peers";
  Window w;
  const fs::path source = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  auto bytes = platform::read_whole_file(source);
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(w.h.open("tracemonkey.pdf", bytes.value()));
  const std::optional<std::size_t> marked = w.mark_all("JavaScript");
  ASSERT_TRUE(marked);
  // Enough matches that finding none of them afterwards says something.
  EXPECT_GT(*marked, 10u);
  ASSERT_TRUE(w.h.run("redact.apply").ok());
  w.h.frame();
  EXPECT_EQ(w.h.dialog(), DialogKind::RedactApply);
  ASSERT_TRUE(test::click(w.h, "Button", "Apply"));
  w.finish_jobs();
  ASSERT_TRUE(w.h.notice());
  EXPECT_EQ(w.h.notice()->text,
            "Applied " + std::to_string(*marked) + " redaction marks. Save to remove the content from the file.");
  EXPECT_EQ(w.document().undo_label(), "Apply redactions");

  auto saved = w.h.engine().save_incremental_bytes(*w.h.active());
  ASSERT_TRUE(saved.ok());
  testkit::ScratchDir scratch;
  const fs::path out = scratch / "out.pdf";
  ASSERT_TRUE(platform::write_whole_file(out, saved.value()->span()).ok());
  // Saving rewrote the file: the unredacted bytes are not kept before an update.
  const base::ByteSpan before = bytes.value()->span();
  const base::ByteSpan after = saved.value()->span();
  // An appended update would be longer than the original and begin with all of its bytes. The size
  // is compared first, so std::equal never reads past the end of the new file.
  EXPECT_FALSE(after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin()));
  const Written file = written(out, scratch.path());
  // Without this, a failed pdftotext would look like text successfully removed.
  EXPECT_FALSE(file.text.empty());
  // Marking ignored case, so every casing of the word has to be gone, not just the one searched
  // for.
  EXPECT_EQ(lower(file.text).find("javascript"), std::string::npos);
  ASSERT_FALSE(file.decompressed.empty());
  EXPECT_EQ(file.decompressed.find("JavaScript"), std::string::npos);
  EXPECT_TRUE(file.qpdf_ok);
}

// The colour mutool draws at a point (72 dpi, from the top-left) of page 1.
std::optional<std::array<int, 3>> drawn_at(const fs::path& pdf, const fs::path& scratch, int x, int y) {
  const fs::path ppm = scratch / "page.ppm";
  // At 72 dpi a pixel is a point, so x and y can be used as pixel positions without scaling.
  testkit::run_tool({"mutool", "draw", "-q", "-r", "72", "-o", ppm.string(), pdf.string(), "1"});
  auto bytes = platform::read_whole_file(ppm);
  if (!bytes.ok()) return std::nullopt;
  const std::string text(bytes.value()->begin(), bytes.value()->end());
  std::istringstream header(text);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  // In a binary PPM exactly one whitespace byte separates the last header number from the pixels,
  // hence the + 1.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  // Three bytes a pixel, rows from the top. In an image 612 wide, (300, 396) is 3 * (396 * 612 +
  // 300) = 727956 bytes after the start.
  const std::size_t at = start + 3 * (static_cast<std::size_t>(y) * width + x);
  // The offset is only arithmetic up to here. A header that didn't parse leaves the width at 0, so
  // it is turned away along with points outside the image and files cut short, before a pixel is
  // read.
  if (magic != "P6" || x >= width || y >= height || at + 2 >= text.size()) return std::nullopt;
  // Through unsigned char, or a bright value such as 255 could come out negative.
  return std::array<int, 3>{static_cast<unsigned char>(text[at]), static_cast<unsigned char>(text[at + 1]),
                            static_cast<unsigned char>(text[at + 2])};
}

TEST(RedactionFlow, AnAreaOverAnImageOfAnEncryptedFileChangesTheImage) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfimages") || !testkit::tool_available("mutool")) GTEST_SKIP() << "no peers";
  Window w;
  const fs::path source = testkit::corpus_dir() / "qpdf__encrypted-with-images.pdf";
  auto bytes = platform::read_whole_file(source);
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(w.h.open("encrypted-with-images.pdf", bytes.value()));
  // What the tool makes of a rectangle: the middle of the first page.
  const RedactionProperties& properties = unit<RedactPropsDialog>(w.h, "dialog.redact_props").properties();
  // Added straight to the document, without a drag. The quad covers x 150 to 450 and y 200 to 600
  // from the bottom; the point tested at the end, 300 across and 396 down, falls within it on a
  // Letter page.
  ASSERT_TRUE(w.h.ctx().edits().apply(
      *w.h.active(), redact_ui::mark_edit(properties, 0, {{150, 600, 450, 600, 150, 200, 450, 200}}, "Tester")));
  ASSERT_TRUE(w.h.run("redact.apply").ok());
  w.h.frame();
  ASSERT_TRUE(test::click(w.h, "Button", "Apply"));
  w.finish_jobs();
  EXPECT_EQ(w.document().undo_label(), "Apply redactions");
  auto saved = w.h.engine().save_incremental_bytes(*w.h.active());
  ASSERT_TRUE(saved.ok());
  testkit::ScratchDir scratch;
  const fs::path out = scratch / "out.pdf";
  ASSERT_TRUE(platform::write_whole_file(out, saved.value()->span()).ok());
  const std::string listed_before = testkit::run_tool({"pdfimages", "-list", source.string()}).out;
  const std::string listed_after = testkit::run_tool({"pdfimages", "-list", out.string()}).out;
  // An empty listing would differ from the source's too, so a failed tool must not pass for a
  // changed image.
  ASSERT_FALSE(listed_after.empty());
  EXPECT_NE(listed_after, listed_before);
  // The fill of the area: black, the properties' default.
  EXPECT_EQ(drawn_at(out, scratch.path(), 300, 396), (std::array<int, 3>{0, 0, 0}));
}

TEST(RedactionFlow, SanitizedAndSavedKeepsNoScriptsAttachmentsOrXmp) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no peers";
  Window w;
  auto bytes = platform::read_whole_file(testkit::corpus_dir() / "pdfium__resolve_nodes_0.pdf");
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(w.h.open("resolve_nodes_0.pdf", bytes.value()));
  const fs::path source = testkit::corpus_dir() / "pdfium__resolve_nodes_0.pdf";
  // Scripts and XMP are first shown to be in the source; otherwise not finding them in the saved
  // file would mean nothing.
  ASSERT_NE(testkit::run_tool({"qpdf", "--json", source.string()}).out.find("/JavaScript"), std::string::npos);
  ASSERT_NE(testkit::run_tool({"pdfinfo", "-meta", source.string()}).out.find("xmpmeta"), std::string::npos);
  ASSERT_TRUE(w.h.run("redact.sanitize").ok());
  w.h.frame();
  ASSERT_TRUE(test::click(w.h, "Button", "Sanitize"));
  w.finish_jobs();
  ASSERT_TRUE(w.h.notice());
  EXPECT_EQ(w.h.notice()->text, "Document sanitized. Save to finish: saving rewrites the whole file.");
  EXPECT_EQ(w.document().undo_label(), "Sanitize document");
  auto saved = w.h.engine().save_incremental_bytes(*w.h.active());
  ASSERT_TRUE(saved.ok());
  testkit::ScratchDir scratch;
  const fs::path out = scratch / "out.pdf";
  ASSERT_TRUE(platform::write_whole_file(out, saved.value()->span()).ok());
  const std::string json = testkit::run_tool({"qpdf", "--json", out.string()}).out;
  ASSERT_FALSE(json.empty());
  // /AA is searched with its quotes, as a whole JSON string, because the bare letters would also
  // match longer names that begin with them.
  for (const char* key : {"/JavaScript", "/OpenAction", "\"/AA\""}) EXPECT_EQ(json.find(key), std::string::npos) << key;
  // qpdf puts "->" on each attachment's line, so its absence means that none is listed.
  EXPECT_EQ(testkit::run_tool({"qpdf", "--list-attachments", out.string()}).out.find("->"), std::string::npos);
  EXPECT_EQ(testkit::run_tool({"pdfinfo", "-meta", out.string()}).out.find("xmpmeta"), std::string::npos);
}

// Applying runs on a worker, so the window answers meanwhile; a change
// made then keeps the document as the user left it, marks unapplied.
TEST(RedactionFlow, ApplyingRunsOnAWorkerAndYieldsToAChangeMadeMeanwhile) {
  Window w;
  ASSERT_TRUE(w.open_text({"Classified words", "Plain page"}));
  ASSERT_EQ(w.mark_all("Classified"), 1u);
  ASSERT_TRUE(w.h.run("redact.apply").ok());
  w.h.frame();
  // The click's frame alone: the worker's result, however soon it is
  // there, waits for the next frame.
  const a11y::Node* apply = test::node_of(w.h.tree(), "Button", "Apply");
  ASSERT_TRUE(apply);
  w.h.send_in_one_frame({shell::WidgetAction{shell::WidgetActionKind::Click, apply->id}});
  const std::optional<JobState> running = w.h.ctx().jobs().running();
  ASSERT_TRUE(running);
  EXPECT_EQ(running->name, "redact_apply");
  const RedactionProperties& properties = unit<RedactPropsDialog>(w.h, "dialog.redact_props").properties();
  // This edit changes the document while the job's result is still waiting to be used, on a page
  // the job has no mark on: any change counts, not just one that touches the same marks.
  ASSERT_TRUE(w.h.ctx().edits().apply(
      *w.h.active(), redact_ui::mark_edit(properties, 1, {{10, 700, 200, 700, 10, 650, 200, 650}}, "Tester")));
  w.finish_jobs();
  EXPECT_FALSE(w.h.ctx().jobs().running());
  ASSERT_TRUE(w.h.notice());
  EXPECT_EQ(w.h.notice()->text, "The document changed while the redactions were applied, so they were not applied.");
  // The mark from the search and the one just added are both still there, and the newest undo step
  // is the user's own edit.
  EXPECT_EQ(redact_ui::marks_in(w.document()), 2u);
  EXPECT_EQ(w.document().undo_label(), "Add redaction mark");

  // Applied again with nothing in between: one undo step.
  ASSERT_TRUE(w.h.run("redact.apply").ok());
  w.h.frame();
  ASSERT_TRUE(test::click(w.h, "Button", "Apply"));
  w.finish_jobs();
  ASSERT_TRUE(w.h.notice());
  EXPECT_EQ(w.h.notice()->text, "Applied 2 redaction marks. Save to remove the content from the file.");
  EXPECT_EQ(redact_ui::marks_in(w.document()), 0u);
  EXPECT_EQ(w.document().undo_label(), "Apply redactions");
  // One undo brings both marks back, so applying was a single step however many marks it used.
  ASSERT_TRUE(w.h.engine().undo(*w.h.active()).ok());
  EXPECT_EQ(redact_ui::marks_in(w.document()), 2u);
}

TEST(RedactionFlow, RemovingContentReplacesTheRecoveryCopyAtOnce) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  fs::create_directories(folder);
  // New folders get their permissions through the umask; replace sets them to exactly the owner's
  // rights.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  Window w;
  ASSERT_TRUE(w.h.ask(StartRecovery{std::make_shared<RecoveryFolder>(folder, ::getpid())}));
  ASSERT_TRUE(w.open_text({"Classified words", "Plain page"}));
  ASSERT_EQ(w.mark_all("Classified"), 1u);
  // Called directly, so a copy with the unredacted text is on disk before anything is applied.
  unit<RecoveryWorkflow>(w.h, "workflow.recovery").write_copies(w.h.ctx());
  ASSERT_TRUE(w.h.ctx().jobs().settle(10));
  w.h.settle();
  const auto copies = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".pdf") continue;
      // A file that can't be read still adds an empty entry, so the number of copies stays right.
      auto bytes = platform::read_whole_file(entry.path());
      found.emplace_back(bytes.ok() ? std::string(bytes.value()->begin(), bytes.value()->end()) : "");
    }
    return found;
  };
  ASSERT_EQ(copies().size(), 1u);
  // The word can be found in the copy's plain bytes, which gives the same search after applying
  // its meaning.
  ASSERT_NE(copies().front().find("Classified"), std::string::npos);
  ASSERT_TRUE(w.h.run("redact.apply").ok());
  w.h.frame();
  ASSERT_TRUE(test::click(w.h, "Button", "Apply"));
  // The second round inside is needed here: the new copy is written by a job that starts once the
  // redactions have been applied.
  w.finish_jobs();
  const std::vector<std::string> after = copies();
  ASSERT_EQ(after.size(), 1u) << "the older copy is deleted";
  EXPECT_EQ(after.front().find("Classified"), std::string::npos);
}

}  // namespace
}  // namespace vl::desktop
