// The fidelity harness: every corpus page (the first pages of each file)
// rendered by us and by two peers, pdftoppm and mutool, and compared. A
// page is within tolerance when at most a share of its pixels differs by
// more than a tolerance in some channel from either peer; the peers agree
// on a page when they are that close to each other. Every page runs
// in a child process under time and memory limits; peers' renders are
// kept in a cache folder between runs.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "pixmap.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::quenby::test {

struct FidelityOptions {
  double dpi = 150;
  std::size_t max_pages = 20;  // per file
  int tolerance = 48;          // per channel
  double share = 0.01;         // of a page's pixels
  double agree = 0.005;        // the peers' share apart at most, to agree
  std::filesystem::path cache_dir = std::filesystem::temp_directory_path() / "vellarin-fidelity";
  std::filesystem::path diff_dir;  // empty: no difference images
  std::string filter;              // only files whose name contains it
  unsigned seconds = 60;           // per page for our render and the comparison
  std::size_t parallel = 4;
};

struct PageResult {
  std::string file;
  std::vector<std::string> kinds;  // of the file, from the manifest
  std::size_t page = 0;            // from 1
  bool crashed = false;            // our render crashed, hung or ran out of memory
  std::string problem;             // why the page was not compared
  bool features = false;           // images, patterns or shadings
  double pdftoppm = 1;             // differing share against each peer
  double mutool = 1;
  double peers = -1;  // the peers' share apart; < 0 without both
  bool compared = false;

  double best() const { return std::min(pdftoppm, mutool); }
};

// Flags pages with images, patterns or shadings.
class FeatureDevice final : public interp::Device {
 public:
  bool found = false;

 protected:
  void do_set_soft_mask(const interp::SoftMask*) override {}
  void do_set_blend_mode(interp::BlendMode) override {}
  void do_draw_path(const interp::Path&, const content::Matrix&, const interp::Paint& paint,
                    const interp::DrawMode&) override {
    note(paint);
  }
  void do_push_clip_path(const interp::Path&, interp::FillRule) override {}
  void do_pop_clip_path() override {}
  void do_push_transparency_group(float, const interp::SoftMask*, interp::BlendMode, interp::GroupKind) override {}
  void do_pop_transparency_group() override {}
  void do_draw_glyph(const interp::Glyph& glyph, const content::Matrix& transform,
                     const content::Matrix& glyph_transform, const interp::Paint& paint,
                     const interp::GlyphMode&) override {
    note(paint);
    if (glyph.kind == interp::Glyph::Kind::Type3) glyph.run(*this, transform, glyph_transform);
  }
  void do_draw_image(const interp::Image&, const content::Matrix&) override { found = true; }

 private:
  void note(const interp::Paint& paint) {
    if (!paint.as_colour()) found = true;
  }
};

// pdftoppm shows the media box unless asked for the crop box, which is what
// we and mutool show.
inline std::string peer_stem(const FidelityOptions& o, const testkit::CorpusFile& file, std::size_t page,
                             const std::string& peer) {
  return (o.cache_dir / (file.name + ".p" + std::to_string(page) + "." + std::to_string(static_cast<int>(o.dpi)) + "." +
                         peer + (peer == "pdftoppm" ? "-cropbox" : "")))
      .string();
}

// Renders a page with a peer into the cache (once; a failure is noted so
// that it is not tried again) and answers the picture's path.
inline std::string peer_render(const FidelityOptions& o, const testkit::CorpusFile& file, std::size_t page,
                               const std::string& peer) {
  std::filesystem::create_directories(o.cache_dir);
  const std::string stem = peer_stem(o, file, page, peer);
  const std::string ppm = stem + ".ppm";
  if (std::filesystem::exists(ppm) || std::filesystem::exists(stem + ".failed")) return ppm;
  const std::string dpi = std::to_string(static_cast<int>(o.dpi));
  const std::string n = std::to_string(page);
  std::vector<std::string> argv;
  if (peer == "pdftoppm") {
    argv = {"pdftoppm", "-cropbox", "-r", dpi, "-f", n, "-l", n, "-singlefile"};
    if (file.user_password && !file.user_password->empty()) argv.insert(argv.end(), {"-upw", *file.user_password});
    argv.insert(argv.end(), {file.path.string(), stem});
  } else {
    argv = {"mutool", "draw", "-q", "-r", dpi, "-c", "rgb", "-o", ppm};
    if (file.user_password && !file.user_password->empty()) argv.insert(argv.end(), {"-p", *file.user_password});
    argv.insert(argv.end(), {file.path.string(), n});
  }
  const testkit::ProcessResult result = testkit::run_tool(argv, {.seconds = 60});
  if (!result.ok() || !std::filesystem::exists(ppm)) {
    std::filesystem::remove(ppm);
    std::ofstream(stem + ".failed") << result.describe();
  }
  return ppm;
}

// Ours, pdftoppm's and the difference map side by side: red where ours
// differs from the peer beyond the tolerance.
inline void write_difference(const FidelityOptions& o, const std::string& name, const Pixmap& ours,
                             const Pixmap& peer) {
  const int w = std::max(ours.width, peer.width);
  const int h = std::max(ours.height, peer.height);
  Pixmap out{w * 3, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * 3 * h * 3, 255)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* row = out.rgb.data() + (static_cast<std::size_t>(y) * out.width) * 3;
      const bool in_ours = x < ours.width && y < ours.height;
      const bool in_peer = x < peer.width && y < peer.height;
      if (in_ours) std::copy_n(ours.at(x, y), 3, row + x * 3);
      if (in_peer) std::copy_n(peer.at(x, y), 3, row + (w + x) * 3);
      bool differs = !in_ours || !in_peer;
      if (!differs) {
        for (int c = 0; c < 3; ++c) differs = differs || std::abs(ours.at(x, y)[c] - peer.at(x, y)[c]) > o.tolerance;
      }
      std::uint8_t* d = row + (2 * w + x) * 3;
      if (differs) {
        d[0] = 255, d[1] = 0, d[2] = 0;
      } else if (in_ours) {
        // Faint copy of ours for orientation.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(192 + ours.at(x, y)[c] / 4);
      }
    }
  }
  std::filesystem::create_directories(o.diff_dir);
  write_ppm((o.diff_dir / (name + ".ppm")).string(), out);
}

// One page, run in a child: "features pdftoppm mutool", or "skip why".
inline std::string compare_page(const FidelityOptions& o, const testkit::CorpusFile& file, std::size_t page) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path));
  std::optional<std::string_view> password;
  if (file.user_password && !file.user_password->empty()) password = *file.user_password;
  auto doc = interp::Document::parse(bytes, password);
  if (!doc.ok()) return "skip cannot parse";
  const interp::Page* p = (*doc)->page(page - 1);
  if (!p) return "skip no page";
  FeatureDevice features;
  {
    interp::Cache cache;
    interp::Context context(**doc, p->initial_transform(), cos::Rect{0, 0, p->width, p->height}, cache, {});
    interp::draw_page_annotations(*p, context, features);
  }
  const std::optional<Pixmap> ours = render_page(**doc, page - 1, o.dpi);
  if (!ours) return "skip no render";
  double shares[2] = {1, 1};
  std::optional<Pixmap> theirs[2];
  const char* peers[2] = {"pdftoppm", "mutool"};
  for (int i = 0; i < 2; ++i) {
    theirs[i] = read_ppm(peer_stem(o, file, page, peers[i]) + ".ppm");
    // A 1 × 1 picture of a larger page is what a peer writes for a page it
    // could not read.
    if (theirs[i] && theirs[i]->width * theirs[i]->height == 1 && ours->width * ours->height > 1) theirs[i].reset();
    if (!theirs[i]) continue;
    shares[i] = differing_share(*ours, *theirs[i], o.tolerance);
    if (!o.diff_dir.empty() && shares[i] > o.share) {
      write_difference(o, file.name + ".p" + std::to_string(page) + "." + peers[i], *ours, *theirs[i]);
    }
  }
  if (!theirs[0] && !theirs[1]) return "skip no peer render";
  const double apart = theirs[0] && theirs[1] ? differing_share(*theirs[0], *theirs[1], o.tolerance) : -1;
  std::ostringstream out;
  out << (features.found ? 1 : 0) << " " << shares[0] << " " << shares[1] << " " << apart;
  return out.str();
}

// Page counts of the files (capped), parsed in children.
inline std::vector<std::pair<testkit::CorpusFile, std::size_t>> corpus_pages(const FidelityOptions& o) {
  std::vector<testkit::CorpusFile> files;
  for (testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (o.filter.empty() || file.name.find(o.filter) != std::string::npos) files.push_back(std::move(file));
  }
  const auto counts = testkit::run_in_children(
      files.size(),
      [&](std::size_t i) {
        auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(files[i].path));
        std::optional<std::string_view> password;
        if (files[i].user_password && !files[i].user_password->empty()) password = *files[i].user_password;
        auto doc = interp::Document::parse(bytes, password);
        return std::to_string(doc.ok() ? (*doc)->page_count() : 0);
      },
      {.seconds = 60}, o.parallel);
  std::vector<std::pair<testkit::CorpusFile, std::size_t>> out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::size_t n = counts[i].ok() ? std::stoul(counts[i].out) : 0;
    out.emplace_back(files[i], std::min(n, o.max_pages));
  }
  return out;
}

inline std::vector<PageResult> run_fidelity(const FidelityOptions& o) {
  std::vector<PageResult> pages;
  const auto files = corpus_pages(o);
  std::vector<std::pair<const testkit::CorpusFile*, std::size_t>> jobs;
  for (const auto& [file, count] : files) {
    for (std::size_t p = 1; p <= count; ++p) jobs.emplace_back(&file, p);
  }
  // Peers first, each under its own time limit; then ours and the comparison.
  testkit::run_in_children(
      jobs.size(),
      [&](std::size_t i) {
        peer_render(o, *jobs[i].first, jobs[i].second, "pdftoppm");
        peer_render(o, *jobs[i].first, jobs[i].second, "mutool");
        return std::string();
      },
      {.seconds = 150, .address_space = 0}, o.parallel);
  const auto results = testkit::run_in_children(
      jobs.size(), [&](std::size_t i) { return compare_page(o, *jobs[i].first, jobs[i].second); },
      {.seconds = o.seconds}, o.parallel);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    PageResult r;
    r.file = jobs[i].first->name;
    r.kinds = jobs[i].first->kinds;
    r.page = jobs[i].second;
    const testkit::ProcessResult& result = results[i];
    if (!result.ok()) {
      r.crashed = true;
      r.problem = result.describe();
    } else if (result.out.rfind("skip", 0) == 0) {
      r.problem = result.out.substr(5);
    } else {
      int features = 0;
      std::istringstream(result.out) >> features >> r.pdftoppm >> r.mutool >> r.peers;
      r.features = features != 0;
      r.compared = true;
    }
    pages.push_back(std::move(r));
  }
  return pages;
}

// The corpus kinds whose share of pages within tolerance the summary
// prints: the drawing features beyond paths and text.
inline const std::vector<std::string>& reported_kinds() {
  static const std::vector<std::string> kinds = {"shading", "pattern", "transparency", "blend-modes",  "jbig2",
                                                 "jpx",     "ccitt",   "dct",          "inline-image", "type3"};
  return kinds;
}

struct KindShare {
  std::size_t compared = 0;
  std::size_t within = 0;
};

struct FidelitySummary {
  std::size_t compared = 0;
  std::size_t within = 0;
  std::map<std::string, KindShare> kinds;  // reported kinds only
  std::size_t plain_compared = 0;          // without images, patterns or shadings
  std::size_t plain_within = 0;
  std::size_t crashed = 0;
  std::size_t skipped = 0;  // not compared: unreadable, or no peer could render it
  std::size_t missed_where_peers_agree = 0;
};

inline FidelitySummary summarise(const FidelityOptions& o, const std::vector<PageResult>& pages, std::ostream& out,
                                 std::size_t worst = 20) {
  FidelitySummary s;
  std::vector<const PageResult*> ranked;
  std::vector<const PageResult*> ranked_features;
  std::vector<const PageResult*> missed;
  for (const PageResult& p : pages) {
    if (p.crashed) {
      ++s.crashed;
      out << "CRASH " << p.file << " page " << p.page << ": " << p.problem << "\n";
    }
    if (!p.compared) {
      if (!p.crashed) ++s.skipped;
      continue;
    }
    const bool ok = p.best() <= o.share;
    ++s.compared;
    s.within += ok ? 1 : 0;
    if (!ok) missed.push_back(&p);
    if (!ok && p.peers >= 0 && p.peers <= o.agree) ++s.missed_where_peers_agree;
    for (const std::string& kind : p.kinds) {
      if (std::find(reported_kinds().begin(), reported_kinds().end(), kind) == reported_kinds().end()) continue;
      ++s.kinds[kind].compared;
      s.kinds[kind].within += ok ? 1 : 0;
    }
    if (!p.features) {
      ++s.plain_compared;
      s.plain_within += ok ? 1 : 0;
      ranked.push_back(&p);
    } else {
      ranked_features.push_back(&p);
    }
  }
  const auto by_share = [](const PageResult* a, const PageResult* b) { return a->best() > b->best(); };
  const auto list = [&](std::vector<const PageResult*>& pages, const char* title) {
    std::sort(pages.begin(), pages.end(), by_share);
    out << "worst pages " << title << " (differing share vs pdftoppm, mutool):\n";
    for (std::size_t i = 0; i < std::min(worst, pages.size()); ++i) {
      out << "  " << pages[i]->file << " page " << pages[i]->page << ": " << pages[i]->pdftoppm << " "
          << pages[i]->mutool << "\n";
    }
  };
  list(ranked, "without images, patterns or shadings");
  list(ranked_features, "with images, patterns or shadings");
  std::sort(missed.begin(), missed.end(), by_share);
  out << "pages outside tolerance (differing share vs the better peer; the peers' share apart):\n";
  for (const PageResult* p : missed) {
    out << "  " << p->file << " page " << p->page << ": " << p->best() << "; ";
    if (p->peers < 0) {
      out << "one peer only\n";
    } else {
      out << p->peers << (p->peers <= o.agree ? " (the peers agree)\n" : "\n");
    }
  }
  const auto percent = [](std::size_t a, std::size_t b) {
    return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0;
  };
  out << "pages within tolerance by corpus kind:\n";
  for (const std::string& kind : reported_kinds()) {
    const KindShare& k = s.kinds[kind];
    out << "  " << kind << ": " << k.within << " of " << k.compared << " (" << percent(k.within, k.compared) << " %)\n";
  }
  out << "pages within tolerance: " << s.within << " of " << s.compared << " (" << percent(s.within, s.compared)
      << " %)\n";
  out << "pages without images, patterns or shadings within tolerance: " << s.plain_within << " of " << s.plain_compared
      << " (" << percent(s.plain_within, s.plain_compared) << " %)\n";
  out << "pages outside tolerance where the peers agree: " << s.missed_where_peers_agree << "\n";
  out << "not compared (unreadable, or no peer rendered them): " << s.skipped << "\n";
  out << "crashed, hung or out of memory: " << s.crashed << "\n";
  return s;
}

}  // namespace vl::quenby::test
