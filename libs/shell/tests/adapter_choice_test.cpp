/*
 * Checks how a graphics adapter is picked for a window: texts of PCI ids are parsed, a folder of
 * card entries is surveyed for devices with a connected screen, and the resulting list ranks the
 * adapters on offer. The survey runs on small text files written to a scratch folder, and the
 * ranking on plain values, so no real device is involved. The ranking key is checked by itself
 * first, then through the selection that takes the smallest one.
 */
#include "adapter_choice.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "display_gpus.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::shell::detail {
namespace {

using Ids = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

// The texts are read as hexadecimal with or without a 0x or 0X prefix, and white space around them
// is ignored. Both must parse: one that is empty, a bare prefix, or broken by a stray letter or an
// inner space leaves no pair at all.
TEST(DisplayGpus, PciIdsReadFromTheCardsTexts) {
  const struct {
    const char* vendor;
    const char* device;
    Ids ids;
  } rows[] = {
      {"0x10de\n", "0x2484\n", std::pair{0x10DEu, 0x2484u}},
      {"0x8086", "0X3E92", std::pair{0x8086u, 0x3E92u}},
      {" 1002 ", "73bf", std::pair{0x1002u, 0x73BFu}},
      {"0x10de", "", std::nullopt},
      {"", "0x2484", std::nullopt},
      {"0x10dg", "0x2484", std::nullopt},
      {"0x", "0x2484", std::nullopt},
      {"0x1 0", "0x2484", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(parse_pci_ids(row.vendor, row.device), row.ids) << row.vendor << row.device;
}

// Entries are matched by vendor and device together and stay in the order first added. The primary
// flag only ever turns on: the third call sets it on the existing first entry, and the fourth,
// passing false, does not clear it.
TEST(DisplayGpus, OneEntryPerDeviceKeepsItsPrimaryFlag) {
  std::vector<DisplayGpu> list;
  add_display_gpu(list, 0x10DE, 0x2484, false);
  add_display_gpu(list, 0x8086, 0x3E92, false);
  add_display_gpu(list, 0x10DE, 0x2484, true);
  add_display_gpu(list, 0x10DE, 0x2484, false);
  EXPECT_EQ(list, (std::vector<DisplayGpu>{{0x10DE, 0x2484, true}, {0x8086, 0x3E92, false}}));
}

// An output stream does not create folders, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before a survey reads
// it.
void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A null boot_vga writes no such file, which is a different case from a file holding 0.
void card(const std::filesystem::path& root, const std::string& name, const char* vendor, const char* device,
          const char* boot_vga) {
  write(root / name / "device" / "vendor", vendor);
  write(root / name / "device" / "device", device);
  if (boot_vga) write(root / name / "device" / "boot_vga", boot_vga);
}

TEST(DisplayGpus, TheSurveyTakesCardsWithAConnectedScreen) {
  testkit::ScratchDir drm;
  // card0: integrated, the firmware's display device, screen connected.
  card(drm.path(), "card0", "0x8086\n", "0x3e92\n", "1\n");
  write(drm.path() / "card0-eDP-1" / "status", "connected\n");
  write(drm.path() / "card0-HDMI-A-1" / "status", "disconnected\n");
  // card1: a discrete card with nothing connected.
  card(drm.path(), "card1", "0x10de\n", "0x2484\n", "0\n");
  write(drm.path() / "card1-DP-1" / "status", "disconnected\n");
  // card2: a second of card0's kind driving a screen, not primary.
  card(drm.path(), "card2", "0x8086\n", "0x3e92\n", nullptr);
  write(drm.path() / "card2-DP-2" / "status", "connected\n");
  // card3: a screen, but no PCI ids to read.
  write(drm.path() / "card3-DP-1" / "status", "connected\n");
  // This entry has an id text but no connector with a status, so it must not add a device to the
  // list.
  write(drm.path() / "renderD128" / "device" / "vendor", "0x10de\n");
  // card0 and card2 have the same ids and fold into one entry, which keeps card0's primary flag.
  // card1 drops out for want of a connected screen, and card3 for want of ids.
  EXPECT_EQ(list_display_gpus(drm.path()), (std::vector<DisplayGpu>{{0x8086, 0x3E92, true}}));
  // A folder that does not exist gives an empty list, not a failure.
  EXPECT_TRUE(list_display_gpus(drm.path() / "missing").empty());
}

Adapter adapter(AdapterType type, std::uint32_t vendor, std::uint32_t device, bool presents = true) {
  return {"device " + std::to_string(vendor), vendor, device, type, presents};
}

// Smaller keys win, compared from the left: 0 if the adapter drives a listed display, 0 if that
// display is primary, then the rank of its kind. With two displays and no primary, a shown
// discrete card's kind drops from 2 to 0, so {0, 1, 0} beats the integrated device's {0, 1, 1}.
TEST(AdapterChoice, KeyOrdersByDisplayThenPrimaryThenKind) {
  const DisplayGpu primary{0x8086, 1, true};
  const DisplayGpu other{0x10DE, 2, false};
  const DisplayGpu plain_a{0x8086, 1, false};
  const DisplayGpu plain_b{0x10DE, 2, false};
  const struct {
    std::vector<DisplayGpu> displays;
    Adapter adapter;
    AdapterKey key;
  } rows[] = {
      {{primary, other}, adapter(AdapterType::Integrated, 0x8086, 1), {0, 0, 1}},
      {{primary, other}, adapter(AdapterType::Discrete, 0x10DE, 2), {0, 1, 2}},
      {{primary, other}, adapter(AdapterType::Cpu, 0x10005, 0), {1, 1, 5}},
      // Two displays, neither primary: the discrete card shown comes first.
      {{plain_a, plain_b}, adapter(AdapterType::Discrete, 0x10DE, 2), {0, 1, 0}},
      {{plain_a, plain_b}, adapter(AdapterType::Integrated, 0x8086, 1), {0, 1, 1}},
      // A discrete card not shown has no such rank.
      {{plain_a, plain_b}, adapter(AdapterType::Discrete, 0x1002, 3), {1, 1, 2}},
      // One display: no tie-break.
      {{plain_b}, adapter(AdapterType::Discrete, 0x10DE, 2), {0, 1, 2}},
      {{}, adapter(AdapterType::Other, 1, 1), {1, 1, 3}},
      {{}, adapter(AdapterType::Virtual, 1, 1), {1, 1, 4}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(adapter_key(row.displays, row.adapter), row.key) << adapter_type_name(row.adapter.type);
  }
}

TEST(AdapterChoice, ChoosesTheSmallestKeyAmongThoseThatPresent) {
  const DisplayGpu integrated_primary{0x8086, 1, true};
  const DisplayGpu discrete_plain{0x10DE, 2, false};
  const DisplayGpu integrated_plain{0x8086, 1, false};
  const Adapter integrated = adapter(AdapterType::Integrated, 0x8086, 1);
  const Adapter discrete = adapter(AdapterType::Discrete, 0x10DE, 2);
  const Adapter software = adapter(AdapterType::Cpu, 0x10005, 0);
  const struct {
    const char* what;
    std::vector<DisplayGpu> displays;
    std::vector<Adapter> adapters;
    // An index into adapters as offered; nullopt means an error is expected.
    std::optional<std::size_t> chosen;
  } rows[] = {
      {"the card drives every display", {{0x10DE, 2, true}}, {integrated, discrete}, 1},
      {"the primary display on the integrated device", {integrated_primary, discrete_plain}, {discrete, integrated}, 1},
      {"neither primary: the discrete one", {integrated_plain, discrete_plain}, {integrated, discrete}, 1},
      {"no survey: integrated before discrete", {}, {discrete, integrated, software}, 1},
      {"a software device alone", {}, {software}, 0},
      {"one that cannot present is passed over",
       {{0x10DE, 2, true}},
       {adapter(AdapterType::Discrete, 0x10DE, 2, false), software},
       1},
      {"equal keys: the first offered", {}, {integrated, integrated}, 0},
      {"none can present", {}, {adapter(AdapterType::Integrated, 1, 1, false)}, std::nullopt},
      {"none offered", {}, {}, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // With no displays, the discrete, integrated and software adapters get {1, 1, 2}, {1, 1, 1}
    // and {1, 1, 5}, so index 1 is chosen.
    const auto chosen = select_adapter(row.displays, row.adapters);
    // Stops the test on a mismatch, before a missing value could be read below.
    ASSERT_EQ(chosen.ok(), row.chosen.has_value());
    if (chosen.ok()) {
      EXPECT_EQ(chosen.value(), *row.chosen);
    } else {
      EXPECT_EQ(chosen.error(), "no GPU can draw to this window");
    }
  }
}

// The device's limit replaces the requested one in either direction: a request of 4096 becomes
// 32768 on a device that allows it.
TEST(AdapterChoice, DeviceRequestTakesTheDevicesImageSize) {
  EXPECT_EQ(device_request(DeviceRequest{}, 16384).max_image_dimension_2d, 16384u);
  EXPECT_EQ(device_request(DeviceRequest{4096}, 32768).max_image_dimension_2d, 32768u);
  EXPECT_EQ(device_request(DeviceRequest{}, 4096).max_image_dimension_2d, 4096u);
}

}  // namespace
}  // namespace vl::shell::detail
