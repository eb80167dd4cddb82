/*
 * Runs the blocking system dialog on a detached thread and polls for its answer frame by frame, so
 * the interface keeps drawing meanwhile.
 */
#include "file_picker.hpp"

#include <mutex>
#include <system_error>
#include <thread>

#include "base/thread_name.hpp"

namespace vl::desktop::picker {

// Owned jointly by the picker and the dialog's thread, so the thread can still store its answer
// after the picker is destroyed.
struct FilePicker::Slot {
  std::mutex mutex;
  std::optional<std::vector<std::filesystem::path>> answer;
};

FilePicker::FilePicker() = default;
FilePicker::~FilePicker() = default;

Turn FilePicker::turn(const void* asker, const platform::file_dialog::Request& request,
                      const std::function<void()>& wake) {
  if (slot_) {
    if (asker_ != asker) return {};
    Turn done;
    {
      std::lock_guard lock(slot_->mutex);
      if (!slot_->answer) return {};
      done.answer = std::move(slot_->answer);
    }
    // Released first: the slot may go with the last reference to it.
    asker_ = nullptr;
    slot_.reset();
    return done;
  }
  if (!platform::file_dialog::available()) return {true, std::nullopt};
  auto slot = std::make_shared<Slot>();
  try {
    std::thread([slot, request, wake] {
      base::set_thread_name("file-picker");
      std::vector<std::filesystem::path> chosen = platform::file_dialog::run(request);
      {
        std::lock_guard lock(slot->mutex);
        slot->answer = std::move(chosen);
      }
      // Called after the answer is stored and the lock released, so the frame it asks for finds
      // the answer.
      if (wake) wake();
    }).detach();
  } catch (const std::system_error&) {
    return {true, std::nullopt};
  }
  // Recorded only once the thread has started; after a failed start the picker stays free for the
  // next call.
  asker_ = asker;
  slot_ = std::move(slot);
  return {};
}

}  // namespace vl::desktop::picker
