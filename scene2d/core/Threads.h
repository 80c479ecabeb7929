#pragma once
// Whether this build may start threads. The browser build without thread support has a
// std::thread that aborts when started: work meant for a worker is done inline there.

namespace s2d {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif

}  // namespace s2d
