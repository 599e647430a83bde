#pragma once

#include <cstddef>
#include <functional>

namespace dotarix {

// Runs work(0) … work(count − 1), each once, spread over the processor's cores: the calling
// thread takes part, helper threads (at most one fewer than the cores, and at most one fewer
// than the count) take the rest in order. Returns when every call has returned. work must not
// throw: each call keeps its own outcome.
void RunSideBySide(size_t count, const std::function<void(size_t)>& work);

} // namespace dotarix
