// Work run on a thread of its own beside the caller, so that changing a
// save checks the new save while it is written: where the program is built
// without threads (the page) or no thread can be started, the same work runs
// in the caller at once.
#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace itemview::save {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// Starts `work` beside the caller; its result (or what it threw) is taken
// with get(). The future waits for the work when it is destroyed.
template <class Work>
std::future<std::invoke_result_t<Work&>> Beside(Work work) {
  if constexpr (kThreads) {
    try {
      return std::async(std::launch::async, work);  // a copy: `work` is kept for below
    } catch (const std::system_error&) {
      // No thread to be had: the work is done here.
    }
  }
  std::packaged_task<std::invoke_result_t<Work&>()> task(std::move(work));
  auto result = task.get_future();
  task();
  return result;
}

}  // namespace itemview::save
