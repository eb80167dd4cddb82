/*
 * Starts POSIX threads with a chosen stack size, either waited for or left to run alone. Both ways
 * pack the name and body into a ThreadStart and go through start_thread; they differ in who owns
 * that record. run_on_thread keeps it on its own stack, which holds because it joins before
 * returning, while a detached thread takes over one on the heap.
 */
#include "thread/script_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <memory>

#include "base/thread_name.hpp"

namespace vl::js::detail {

namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
  ThreadEnd end = ThreadEnd::Returned;
};

void* thread_main(void* arg) {
  auto* start = static_cast<ThreadStart*>(arg);
  base::set_thread_name(start->name);
  // An exception that left a thread's main function would end the whole process.
  try {
    start->body();
  } catch (...) {
    start->end = ThreadEnd::Threw;
  }
  return nullptr;
}

void* detached_main(void* arg) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  thread_main(start.get());
  return nullptr;
}

base::Result<pthread_t, std::string> start_thread(std::size_t stack_bytes, void* (*main)(void*), void* arg,
                                                  bool detached) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) return base::err(std::string(std::strerror(code)));
  // Each step runs only while code is 0, so the first failure is the one reported, and the
  // attributes are destroyed either way.
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (code == 0 && detached) code = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread{};
  if (code == 0) code = pthread_create(&thread, &attributes, main, arg);
  pthread_attr_destroy(&attributes);
  if (code != 0) return base::err(std::string(std::strerror(code)));
  return thread;
}

}  // namespace

base::Result<ThreadEnd, std::string> run_on_thread(const std::string& name, std::size_t stack_bytes,
                                                   std::function<void()> body) {
  ThreadStart start{name, std::move(body)};
  auto thread = start_thread(stack_bytes, thread_main, &start, false);
  if (!thread) return base::err(thread.error());
  pthread_join(*thread, nullptr);
  // Read only after the join, when the thread's write to end is complete.
  return start.end;
}

base::Result<base::Unit, std::string> start_detached_thread(const std::string& name, std::size_t stack_bytes,
                                                            std::function<void()> body) {
  auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
  auto thread = start_thread(stack_bytes, detached_main, start.get(), true);
  // On this path no thread took the record, so the unique_ptr still frees it.
  if (!thread) return base::err(thread.error());
  start.release();  // the thread owns it now
  return base::Unit{};
}

}  // namespace vl::js::detail
