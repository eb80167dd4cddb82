/*
 * Folds the draw data's fields and buffers, in a fixed order, into one 64-bit state. Pointers
 * count by address alone: what a texture holds, or the data behind a user callback, does not
 * enter, so a change there leaves the digest as it was.
 */
#include "draw_digest.hpp"

#include <imgui.h>

#include <cstring>

namespace vl::shell::detail {
namespace {

// Eight bytes a step, so hashing a frame's vertices costs far less than
// drawing them.
class Digest {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, 8);
      mix(word);
    }
    // The last word starts as the size, has its first bytes overwritten by the 0 to 7 left over,
    // and takes their count into its top byte. Of 20 bytes, two words are mixed above and 4 bytes
    // remain; of 16, the tail is just 16.
    std::uint64_t tail = size;
    std::memcpy(&tail, bytes + i, size - i);
    mix(tail ^ (static_cast<std::uint64_t>(size - i) << 56));
  }
  template <typename T>
  void add_value(const T& value) {
    add(&value, sizeof value);
  }
  std::uint64_t value() const { return state_; }

 private:
  void mix(std::uint64_t word) {
    state_ ^= word + 0x9E3779B97F4A7C15ull + (state_ << 6) + (state_ >> 2);
    state_ *= 0xBF58476D1CE4E5B9ull;
  }
  std::uint64_t state_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t draw_digest(const ImDrawData& data) {
  Digest digest;
  digest.add_value(data.DisplayPos);
  digest.add_value(data.DisplaySize);
  digest.add_value(data.FramebufferScale);
  digest.add_value(data.CmdListsCount);
  for (int list = 0; list < data.CmdListsCount; ++list) {
    const ImDrawList& draws = *data.CmdLists[list];
    digest.add_value(draws.VtxBuffer.Size);
    digest.add(draws.VtxBuffer.Data, static_cast<std::size_t>(draws.VtxBuffer.Size) * sizeof(ImDrawVert));
    digest.add_value(draws.IdxBuffer.Size);
    digest.add(draws.IdxBuffer.Data, static_cast<std::size_t>(draws.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& command : draws.CmdBuffer) {
      // Field by field, since the whole struct could bring in padding bytes, whose values are not
      // defined.
      digest.add_value(command.ClipRect);
      digest.add_value(command.TextureId);
      digest.add_value(command.VtxOffset);
      digest.add_value(command.IdxOffset);
      digest.add_value(command.ElemCount);
      digest.add_value(command.UserCallback);
      digest.add_value(command.UserCallbackData);
    }
  }
  return digest.value();
}

}  // namespace vl::shell::detail
