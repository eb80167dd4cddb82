// Built pages drawn by the two peers, pdftoppm and mutool, for tests that
// hold our picture to the fidelity check: a page is within tolerance when
// at most 1 % of its pixels differ by more than 48 in a channel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pixmap.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::quenby::test {

inline constexpr int kPeerTolerance = 48;
inline constexpr double kPeerShare = 0.01;

inline bool peers_available() { return testkit::tool_available("pdftoppm") && testkit::tool_available("mutool"); }

struct PeerPictures {
  std::optional<Pixmap> pdftoppm;
  std::optional<Pixmap> mutool;
};

// The builder's first page drawn by each peer at dpi; a peer that fails
// leaves its picture empty and the test failed.
inline PeerPictures peer_pictures(testkit::PdfBuilder& builder, double dpi) {
  testkit::ScratchDir dir;
  const auto pdf = (dir / "page.pdf").string();
  EXPECT_TRUE(testkit::write_file(dir / "page.pdf", builder.bytes()->span()));
  const std::string r = std::to_string(static_cast<int>(dpi));
  const std::string stem = (dir / "peer").string();
  PeerPictures out;
  const auto run = [&](const std::vector<std::string>& argv, std::optional<Pixmap>& picture) {
    std::filesystem::remove(stem + ".ppm");
    const auto result = testkit::run_tool(argv);
    EXPECT_TRUE(result.ok()) << result.describe();
    picture = read_ppm(stem + ".ppm");
    EXPECT_TRUE(picture) << argv[0] << " wrote no picture";
  };
  run({"pdftoppm", "-r", r, "-f", "1", "-l", "1", "-singlefile", pdf, stem}, out.pdftoppm);
  run({"mutool", "draw", "-q", "-r", r, "-c", "rgb", "-o", stem + ".ppm", pdf, "1"}, out.mutool);
  return out;
}

// Differing shares against each peer (1 for a peer without a picture).
struct PeerShares {
  double pdftoppm = 1;
  double mutool = 1;
  double peers = 1;  // the peers apart

  double best() const { return std::min(pdftoppm, mutool); }
};

inline PeerShares peer_shares(const Pixmap& ours, const PeerPictures& peers) {
  PeerShares out;
  if (peers.pdftoppm) out.pdftoppm = differing_share(ours, *peers.pdftoppm, kPeerTolerance);
  if (peers.mutool) out.mutool = differing_share(ours, *peers.mutool, kPeerTolerance);
  if (peers.pdftoppm && peers.mutool) out.peers = differing_share(*peers.pdftoppm, *peers.mutool, kPeerTolerance);
  return out;
}

}  // namespace vl::quenby::test
