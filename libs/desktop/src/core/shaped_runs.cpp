#include "core/shaped_runs.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "context_state.hpp"
#include "desktop/shown_glyphs.hpp"
#include "desktop/system_fonts.hpp"

namespace vl::desktop::theme {
namespace {

// Scripts the toolkit cannot draw character by character: the Indic ones
// and Sinhala, Tibetan, Myanmar and Khmer. Arabic is drawn in its
// presentation forms (rtl_display).
bool needs_shaping(char32_t c) {
  return (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x0F00 && c <= 0x0FFF) || (c >= 0x1000 && c <= 0x109F) ||
         (c >= 0x1780 && c <= 0x17FF);
}
// The joiners that steer a conjunct stay inside its run.
bool joins(char32_t c) { return c == 0x200C || c == 0x200D; }

// Where such scripts start in UTF-8: a text without these lead bytes is
// drawn as it is, without a look at its characters.
bool may_need_shaping(std::string_view text) { return text.find_first_of("\xE0\xE1") != std::string_view::npos; }

// Calls other with each piece of the text outside the runs and run with
// each run, in order.
void split_runs(std::string_view text, const std::function<void(std::string_view)>& other,
                const std::function<void(const std::string&)>& run) {
  std::string current;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    if (needs_shaping(c) || (!current.empty() && joins(c))) {
      current += text.substr(start, at - start);
      continue;
    }
    if (!current.empty()) run(current);
    current.clear();
    other(text.substr(start, at - start));
  }
  if (!current.empty()) run(current);
}

// The characters a shaped run is drawn as, when the current font holds them.
std::optional<std::string> drawable_run(const ShapedRuns& runs, const std::string& run) {
  const auto found = runs.drawn.find(run);
  if (found == runs.drawn.end() || !found->second || found->second->empty()) return std::nullopt;
  const ImFont* font = ImGui::GetFont();
  std::size_t at = 0;
  const char32_t first = base::utf8::next_char(*found->second, at);
  if (font == nullptr || font->FindGlyphNoFallback(static_cast<ImWchar>(first)) == nullptr) return std::nullopt;
  return found->second;
}

}  // namespace

bool shape_asked_runs(ShapedRuns& runs, std::span<const ShapingFace> faces,
                      const std::function<bool(char32_t)>& missing) {
  std::vector<std::vector<std::string>> by_face(faces.size());
  for (auto run = runs.asked.begin(); run != runs.asked.end();) {
    std::size_t at = 0;
    const char32_t first = base::utf8::next_char(*run, at);
    const auto face = std::find_if(faces.begin(), faces.end(), [first](const ShapingFace& f) {
      return system_fonts::face_maps(f.data, f.index, first);
    });
    if (face != faces.end()) {
      by_face[static_cast<std::size_t>(face - faces.begin())].push_back(*run);
    } else if (missing(first)) {
      runs.drawn[*run] = std::nullopt;
    } else {
      ++run;
      continue;
    }
    run = runs.asked.erase(run);
  }
  bool added = false;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (by_face[f].empty()) continue;
    const auto shaped = fonts::shape_runs(faces[f].data, static_cast<unsigned>(faces[f].index), by_face[f]);
    for (std::size_t r = 0; r < by_face[f].size(); ++r) {
      std::optional<std::string>& drawn = runs.drawn[by_face[f][r]];
      drawn.reset();
      if (!shaped || (*shaped)[r].empty()) continue;
      const std::vector<fonts::RunGlyph>& glyphs = (*shaped)[r];
      // A glyph the face lacks shows the run as its characters, which the
      // fonts may have from another face.
      if (std::any_of(glyphs.begin(), glyphs.end(), [](const fonts::RunGlyph& g) { return g.glyph_id == 0; })) continue;
      std::string text;
      for (const fonts::RunGlyph& glyph : glyphs) {
        const auto key = std::make_tuple(faces[f].data.data(), faces[f].index, glyph);
        auto code = runs.characters.find(key);
        if (code == runs.characters.end()) {
          const char32_t next = kFirstShaped + static_cast<char32_t>(runs.glyphs.size());
          if (next > kLastShaped) break;
          code = runs.characters.emplace(key, next).first;
          runs.glyphs.push_back({faces[f].data, faces[f].index, glyph});
          added = true;
        }
        base::utf8::append(text, code->second);
      }
      // Out of characters: the run is drawn unshaped rather than in part.
      if (text.size() == glyphs.size() * 3) drawn = std::move(text);
    }
  }
  return added;
}

std::string shaped_for_drawing(std::string_view text) {
  ContextState* state = context_state();
  if (state == nullptr || !may_need_shaping(text)) return std::string(text);
  ShapedRuns& runs = state->shaped;
  std::string out;
  out.reserve(text.size());
  split_runs(
      text, [&out](std::string_view other) { out += other; },
      [&](const std::string& run) {
        if (const std::optional<std::string> drawn = drawable_run(runs, run)) {
          out += *drawn;
        } else {
          if (!runs.drawn.contains(run)) runs.asked.insert(run);
          out += run;
        }
      });
  return out;
}

void note_runs(ShapedRuns& runs, std::string_view text) {
  if (!may_need_shaping(text)) return;
  split_runs(
      text, [](std::string_view) {},
      [&runs](const std::string& run) {
        if (!runs.drawn.contains(run)) runs.asked.insert(run);
      });
}

std::vector<std::uint32_t> shaped_glyph_ids(std::string_view run) {
  std::vector<std::uint32_t> ids;
  const ContextState* state = context_state();
  if (state == nullptr) return ids;
  const auto found = state->shaped.drawn.find(std::string(run));
  if (found == state->shaped.drawn.end() || !found->second) return ids;
  for (std::size_t at = 0; at < found->second->size();) {
    const char32_t c = base::utf8::next_char(*found->second, at);
    ids.push_back(state->shaped.glyphs.at(c - kFirstShaped).glyph.glyph_id);
  }
  return ids;
}

}  // namespace vl::desktop::theme
