#include "store/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace dotarix {

void RunSideBySide(size_t count, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next { 0 };
    const auto takeTurns = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min(cores, count) - (count > 0 ? 1 : 0);
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    try {
        for (size_t i = 0; i < helpers; ++i)
            threads.emplace_back(takeTurns);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one do the rest.
    }
    takeTurns();
}

} // namespace dotarix
