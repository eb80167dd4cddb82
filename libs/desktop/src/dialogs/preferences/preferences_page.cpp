/*
 * Draws the settings page row by row and applies edits as they are made. Each row reads the
 * current value, lets a widget edit it, and passes a change on by one of three ways: a
 * ChangeSetting request by name, a direct write to Settings, or a setter of the engine. PageState
 * holds what has no other home: the Fill & Sign switch and a date pattern still being typed. The
 * language row runs first, so that a newly chosen catalog serves the rows after it in the same
 * frame.
 */
#include "preferences_page.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/rtl_display.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/dates.hpp"
#include "engine/engine.hpp"
#include "preference_choices.hpp"
#include "shared/titled_card.hpp"

namespace vl::desktop::prefs {
namespace {

constexpr float kLabelColumn = 230;
constexpr float kComboWidth = 240;
constexpr float kNumberWidth = 90;
constexpr float kAuthorWidth = 220;
constexpr float kPatternWidth = 160;
// A fixed colour, not one of the palette's, so it is the same in every theme.
constexpr ImU32 kErrorText = IM_COL32(209, 59, 59, 255);

// Asks for a setting change by its option name, with the value as text. The null member is the
// place for a callback: rows using this helper don't hear the outcome and simply show the stored
// value in the next frame.
void change(Ctx& ctx, std::string name, std::string value) {
  ctx.requests().ask(ctx, ChangeSetting{std::move(name), std::move(value), nullptr});
}

// Takes the English text and translates it here, whereas hint() and row_label() expect text
// already translated.
void heading(Widgets& widgets, std::string_view english) {
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  const theme::FontScope font(theme::semibold(13));
  widgets.label(i18n::tr(english));
}

void hint(Widgets& widgets, std::string_view text, const theme::Palette& palette) {
  const theme::FontScope small(theme::proportional(12));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
  widgets.label(text);
  ImGui::PopStyleColor();
}

// The row's label, its control after it at the control column.
void row_label(Widgets& widgets, std::string_view translated) {
  widgets.row_label(translated, ui_scale::px(kLabelColumn));
}

// A label after a row's field, moved under it when the row is full.
void row_tail(Widgets& widgets, const std::string& text) {
  widgets.flow(Widgets::label_width(text), ui_scale::px(kLabelColumn));
  widgets.label(text);
}

template <typename T>
void radio_row(Widgets& widgets, std::string_view english,
               std::initializer_list<std::pair<std::string_view, T>> choices, const T& current,
               const std::function<void(const T&)>& choose) {
  // One row of choices, each after the first moved under the control column when the row is full.
  // The first stands right after the label and needs no flow().
  row_label(widgets, i18n::tr(english));
  bool first = true;
  for (const auto& [label, value] : choices) {
    const std::string_view translated = i18n::tr(label);
    if (!first) widgets.flow(Widgets::choice_width(translated), ui_scale::px(kLabelColumn));
    first = false;
    // Clicking the choice that is already set does nothing, so choose() hears only real changes.
    if (widgets.radio(translated, value == current) && !(value == current)) choose(value);
  }
}

// Counts characters, not bytes: next_char() moves the position past a whole one, so a two-byte
// letter counts once. The loop ends only because that call advances it.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) base::utf8::next_char(text, at);
  return count;
}

// Rounded, not cut: a scale such as 1.1 times 100 may land slightly beside 110 and must still give
// "110".
std::string whole(double value) { return std::to_string(static_cast<std::int64_t>(std::llround(value))); }

void language_row(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  // A reference, because the language is read again below, after the change was asked for.
  Settings& settings = ctx.settings();
  const std::span<const i18n::Catalog> catalogs = i18n::catalogs();
  std::vector<std::string> items{std::string(i18n::tr("Auto"))};
  // Entry 0 is "Auto" and catalog i is entry i + 1. A stored code that no catalog has leaves
  // "Auto" showing.
  std::size_t index = 0;
  for (std::size_t i = 0; i < catalogs.size(); ++i) {
    // A language's own name in a right-to-left script shows as it reads.
    items.push_back(widgets::visual_text(catalogs[i].name()));
    if (catalogs[i].code() == settings.language) index = i + 1;
  }
  const std::string label(i18n::tr("Interface language"));
  row_label(widgets, label);
  if (widgets.combo("##interface-language", items, index, ui_scale::px(kComboWidth), {}, label)) {
    // The shift by one is undone here: entry 3 is catalog 2.
    change(ctx, "language", index == 0 ? "auto" : std::string(catalogs[index - 1].code()));
    // The new catalog is the current one at once, for the rest of this frame.
    i18n::set_current(i18n::catalog_for_setting(settings.language));
  }
}

void size_row(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const std::optional<float> setting = ctx.settings().ui_scale;
  std::vector<std::string> items{size_text(std::nullopt, ui_scale::effective(std::nullopt))};
  for (const std::uint32_t percent : kSizePercents) items.push_back(std::to_string(percent) + "%");
  const std::optional<std::size_t> entry = size_entry(setting);
  // A scale no entry has shows as itself after the entries; picking it
  // changes nothing.
  std::size_t index = entry.value_or(items.size());
  // Has to come after the index was taken: the list holds "Auto" and ten percentages, so an
  // unlisted scale gets index 11, which is where this entry lands. Indices up to 10 are real
  // choices; 11 fails the test below and changes nothing.
  if (!entry) items.push_back(size_text(setting, 1));
  const std::string label(i18n::tr("Interface size"));
  row_label(widgets, label);
  if (widgets.combo("##interface-size", items, index, ui_scale::px(kComboWidth), {}, label) &&
      index <= kSizePercents.size()) {
    // Entry 5 sends "110", the percentage at index 4, without a percent sign.
    change(ctx, "ui-scale", index == 0 ? "auto" : std::to_string(kSizePercents[index - 1]));
  }
  hint(widgets, i18n::tr("Auto follows the system's text size. Pages always render at the display's full resolution."),
       ctx.palette());
}

void theme_row(Ctx& ctx) {
  radio_row<ThemePreference>(ctx.widgets(), "Theme",
                             {{"Use system setting", ThemePreference::System},
                              {"Light gray", ThemePreference::Light},
                              {"Dark gray", ThemePreference::Dark}},
                             ctx.settings().theme, [&ctx](const ThemePreference& theme) {
                               // The option takes the theme's name in lower case.
                               change(ctx, "theme", base::ascii_lower(theme_name(theme)));
                             });
}

void view_rows(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  Settings& settings = ctx.settings();
  heading(widgets, "Documents and view");
  radio_row<Mode>(widgets, "Default workspace mode",
                  {{"All tools", Mode::AllTools},
                   {"Read", Mode::Read},
                   {"Edit", Mode::Edit},
                   {"Convert", Mode::Convert},
                   {"E-Sign", Mode::Sign}},
                  settings.default_mode,
                  [&ctx](const Mode& mode) { change(ctx, "default-mode", std::string(mode_word(mode))); });
  hint(widgets,
       i18n::tr("Used when opening PDFs. An explicit launch or control mode takes precedence for the session."),
       ctx.palette());
  radio_row<std::string>(
      widgets, "Default page display",
      {{"Continuous scrolling", "continuous"}, {"Single page", "single"}, {"Two-page view", "two-up"}},
      settings.default_layout, [&ctx](const std::string& layout) { change(ctx, "default-layout", layout); });
  // A copy, so the callback below works from the zoom this frame began with.
  const DefaultZoom zoom = settings.default_zoom;
  radio_row<FitMode>(
      widgets, "Default zoom",
      {{"Fit to width", FitMode::Width}, {"Zoom to page level", FitMode::Page}, {"Custom", FitMode::None}}, zoom.fit,
      [&ctx, zoom](const FitMode& fit) {
        // The two fits are sent as words. "Custom" sends the present zoom as a number, so a zoom
        // of 1.25 becomes "125" and keeps its size.
        change(ctx, "default-zoom",
               fit == FitMode::Width  ? "fit-width"
               : fit == FitMode::Page ? "fit-page"
                                      : whole(zoom.zoom * 100));
      });
  widgets.flow(ui_scale::px(kNumberWidth), ui_scale::px(kLabelColumn));
  // The setting holds a factor and the field shows a percentage; rounding keeps stray decimals out
  // of it.
  double percent = std::round(zoom.zoom * 100);
  if (widgets.number("##default-zoom", percent, 8, 6400, ui_scale::px(kNumberWidth), true, i18n::tr("Custom zoom"))) {
    // A bare number is the same form that "Custom" sends above. The field accepts 8 to 6400.
    change(ctx, "default-zoom", whole(percent));
  }
  ImGui::SameLine();
  widgets.label("%");
  hint(widgets,
       i18n::tr("Used when a PDF doesn't ask for a layout or zoom. Continuous scrolling never snaps between pages."),
       ctx.palette());
  const std::string recent_label(i18n::tr("Recent files to keep"));
  row_label(widgets, recent_label);
  double limit = static_cast<double>(settings.recent_limit);
  if (widgets.number("##recent-limit", limit, 0, kMaxRecentLimit, ui_scale::px(kNumberWidth), true, recent_label)) {
    // Written straight to the settings, with the list cut right after, so that a lowered limit
    // takes effect at once and not with the next file opened.
    settings.recent_limit = static_cast<std::size_t>(std::llround(limit));
    cut_recent(settings.recent, settings.recent_limit);
  }
  row_tail(widgets, " " + std::string(i18n::tr("files")));
  hint(widgets, i18n::tr("Set to 0 to turn off recent-file history."), ctx.palette());
  // This box and the one for reopening files edit the settings in place through the reference;
  // they need no request.
  widgets.checkbox(i18n::tr("Show page shadows"), settings.page_shadows_enabled);
  // The engine owns this switch, so the box works on a copy that is handed back when it changes.
  bool update_date = ctx.engine().update_mod_date();
  if (widgets.checkbox(i18n::tr("Update PDF modification date when saving"), update_date)) {
    ctx.engine().set_update_mod_date(update_date);
  }
  hint(widgets, i18n::tr("Turn this off to preserve an existing modification date or leave it unset."), ctx.palette());
  widgets.checkbox(i18n::tr("Reopen the files that were open when Vellarin last closed"), settings.reopen_last_session);
}

void recovery_rows(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  Settings& settings = ctx.settings();
  heading(widgets, "Document recovery");
  // A copy: the box must not alter the setting itself, since the change goes through the request.
  bool autosave = settings.autosave_enabled;
  if (widgets.checkbox(i18n::tr("Automatically save recovery copies"), autosave)) {
    change(ctx, "autosave", autosave ? "on" : "off");
  }
  const std::string every(i18n::tr("Save recovery copies every"));
  row_label(widgets, every);
  double minutes = settings.autosave_minutes;
  // The flag that the other number fields pass as true follows the autosave switch here.
  if (widgets.number("##autosave-minutes", minutes, 1, 99, ui_scale::px(kNumberWidth), settings.autosave_enabled,
                     every)) {
    change(ctx, "autosave-minutes", whole(minutes));
  }
  row_tail(widgets, " " + std::string(i18n::tr("minutes")));
  hint(widgets, i18n::tr("Recovery copies protect unsaved changes without replacing your original PDF."),
       ctx.palette());
}

void identity_rows(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  heading(widgets, "Identity");
  const std::string label(i18n::tr("Name on new comments"));
  row_label(widgets, label);
  // The field edits a copy, compared with the stored name in every frame, so each edit is sent as
  // it happens.
  std::string author = ctx.settings().author;
  widgets.text_input("##author", author, false, {}, {.width = ui_scale::px(kAuthorWidth), .name = label});
  if (author != ctx.settings().author) {
    // Walks whole characters up to the limit and cuts at the byte reached, so that a multi-byte
    // letter is never split. A shorter name runs to its end and is sent whole.
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < kMaxAuthorChars && end < author.size(); ++chars) {
      base::utf8::next_char(author, end);
    }
    change(ctx, "author", author.substr(0, end));
  }
}

void fill_sign_rows(Ctx& ctx, const PageState& state) {
  Widgets& widgets = ctx.widgets();
  heading(widgets, "Fill & Sign");
  // The state is const here: the box edits a copy, and PreferencesDialog's option writes the new
  // value into the same PageState that this row reads.
  bool flatten = state.flatten_fill_sign;
  if (widgets.checkbox(i18n::tr("Flatten Fill & Sign when saving"), flatten)) {
    change(ctx, "flatten-fill-sign", flatten ? "true" : "false");
  }
  hint(widgets, i18n::tr("Text, marks and signatures become part of the page. Other comments stay editable."),
       ctx.palette());
}

void javascript_rows(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  titled_card(widgets, ctx.palette(), "JavaScript", [&](float inner_width) {
    // The card is narrower than the page, so its text needs a wrap edge of its own; the pop below
    // brings back the page's.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + inner_width);
    // Read from the engine in every frame and set there directly; neither Settings nor PageState
    // holds it.
    bool enabled = ctx.engine().javascript_enabled();
    if (widgets.checkbox(i18n::tr("Enable JavaScript"), enabled)) {
      ctx.engine().set_javascript_enabled(enabled);
    }
    hint(widgets,
         i18n::tr("Scripts run in a sandbox without file or network access. A script that asks to open a web page "
                  "needs your permission first. With JavaScript off, the built-in format, validate and calculate "
                  "functions still work."),
         ctx.palette());
    ImGui::PopTextWrapPos();
  });
  ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, ui_scale::px(10)));
}

}  // namespace

// Shows the preset list, the pattern field, the preview and the date language. state.pattern is
// the user's draft: it may hold a pattern the engine doesn't take, while the engine's own format
// is what the preset list follows. Without a draft the field shows the engine's format.
void date_format_section(Ctx& ctx, PageState& state) {
  Widgets& widgets = ctx.widgets();
  engine::Engine& engine = ctx.engine();
  // The preset labels, the preview and the warning all use this one language, so they agree with
  // each other.
  const std::string language = date_language_code(engine, i18n::current().code());
  heading(widgets, "Date format");
  // The presets.
  const std::string current = engine.date_format();
  std::vector<std::string> items;
  for (std::size_t i = 0; i < kDatePresets.size(); ++i) items.push_back(preset_label(engine, i, language));
  const std::optional<std::size_t> preset = preset_of(current);
  // Taken before "Custom" is added: with no matching preset this is 12, the place that "Custom"
  // gets next. "yyyy-mm-dd" gives 5.
  std::size_t index = preset.value_or(items.size());
  items.emplace_back(i18n::tr("Custom"));
  const std::string dates_label(i18n::tr("Fill & Sign dates"));
  row_label(widgets, dates_label);
  // "Custom" after the presets names a pattern of the user's; picking it
  // keeps that pattern.
  if (widgets.combo("##date-format", items, index, ui_scale::px(kComboWidth), {}, dates_label) &&
      index < kDatePresets.size()) {
    ctx.requests().ask(ctx, ChangeSetting{"date-format", std::string(kDatePresets[index]),
                                          [&state](const base::Status<std::string>& done) {
                                            // A draft left in place would hide the preset just
                                            // chosen from the pattern field. It is dropped only
                                            // when the change was accepted. The callback holds a
                                            // reference, so the state must live until it is
                                            // called.
                                            if (done.ok()) state.pattern.reset();
                                          }});
  }
  // The pattern typed, given to the engine on every edit.
  const std::string pattern_label(i18n::tr("Pattern"));
  row_label(widgets, pattern_label);
  std::string typed = state.pattern.value_or(engine.date_format());
  const std::string before = typed;
  widgets.text_input("##date-pattern", typed, false, {}, {.width = ui_scale::px(kPatternWidth), .name = pattern_label});
  // Asks about the last item drawn, so it must follow the text field directly.
  const bool editing = ImGui::IsItemActive();
  // An edit that makes the pattern too long is dropped whole, not shortened, and then no longer
  // counts as a change.
  if (char_count(typed) > engine::dates::kMaxFormatChars) typed = before;
  if (typed != before) {
    change(ctx, "date-format", typed);
    // Kept whatever becomes of the request, so that a half-typed pattern stays in the field
    // instead of jumping back to the engine's.
    state.pattern = typed;
  }
  // The draft ends once the field is no longer active and the pattern passes validation; the field
  // then follows the engine again. One that fails stays visible, with its error below.
  if (state.pattern && !editing && engine::dates::validate_format(*state.pattern)) state.pattern.reset();
  // Previews the text in the field, while the warning further down is about the pattern the engine
  // holds. During an unfinished edit the two can differ.
  const PatternPreview preview = pattern_preview(engine, typed, language);
  if (preview.error) {
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorText);
    widgets.label(preview.text);
    ImGui::PopStyleColor();
  } else {
    hint(widgets, preview.text, ctx.palette());
  }
  if (const std::optional<std::string> warning = unencodable_warning(engine, language)) {
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorText);
    widgets.label(*warning);
    ImGui::PopStyleColor();
  }
  // The date language.
  std::vector<std::string> languages{i18n::fill(i18n::tr("Same as interface ({language})"),
                                                {{"language", widgets::visual_text(i18n::current().name())}})};
  // Entry 0 follows the interface, and language i is entry i + 1. It stays 0 when the engine has
  // no date language of its own.
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < engine::dates::kLanguages.size(); ++i) {
    languages.emplace_back(engine::dates::kLanguages[i].name);
    if (engine.date_language() && *engine.date_language() == engine::dates::kLanguages[i].code) chosen = i + 1;
  }
  const std::string language_label(i18n::tr("Language"));
  row_label(widgets, language_label);
  if (widgets.combo("##date-language", languages, chosen, ui_scale::px(kComboWidth), {}, language_label)) {
    // "auto" gives the choice back to the interface language; other entries send the code at the
    // index less one.
    change(ctx, "date-language", chosen == 0 ? "auto" : std::string(engine::dates::kLanguages[chosen - 1].code));
  }
  // This font lasts to the end of the function, so anything added below is drawn small too.
  const theme::FontScope small(theme::proportional(12));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(ctx.palette().text_muted));
  widgets.label(i18n::fill(i18n::tr("yyyy or yy year \u00b7 m or mm month \u00b7 mmm or mmmm month name \u00b7 d or dd "
                                    "day \u00b7 ddd or dddd weekday. H, h, M, s and t are time letters and can't be "
                                    "used on their own: put {escape} before a letter to show it as is."),
                           {{"escape", "\\"}}));
  ImGui::PopStyleColor();
}

void preferences_page(Ctx& ctx, PageState& state) {
  // Long hints wrap at the page's visible right edge. The toolkit's own
  // edge follows the widest line of the frame before, so a hint wrapped
  // before the scroll bar showed would keep the page scrolling sideways.
  ImGui::PushTextWrapPos(ImGui::GetContentRegionMax().x + ImGui::GetScrollX());
  // Kept first: drawn later, it would leave the rows above it in the old language for the frame in
  // which the choice is made.
  language_row(ctx);
  size_row(ctx);
  theme_row(ctx);
  view_rows(ctx);
  recovery_rows(ctx);
  identity_rows(ctx);
  fill_sign_rows(ctx, state);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  date_format_section(ctx, state);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  javascript_rows(ctx);
  // Balances the wrap edge pushed at the top, so that what the dialog draws next is not wrapped by
  // it.
  ImGui::PopTextWrapPos();
}

}  // namespace vl::desktop::prefs
