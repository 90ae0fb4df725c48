#pragma once

// Large data packets are written and read in parts, one per core, each part on a
// thread of its own; the parts are joined in order. Not part of the platform's
// interface.

#include <QThread>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <future>
#include <optional>
#include <vector>

namespace DataPacketParts {

// The parts a job of `size` units is cut into: one per core, each of `unitsPerPart`
// units at least; 1 when the job is too small to share.
inline size_t PartCount(qint64 size, qint64 unitsPerPart)
{
    const qint64 cores = std::max(1, QThread::idealThreadCount());
    return size_t(std::max<qint64>(1, std::min(cores, size / unitsPerPart)));
}

// work(i) for every part i, the first on the calling thread and the others on threads
// of their own; the answers in the order of the parts. When a part raises, every part
// is waited for and the error of the first part that raised is raised again.
template <typename Work>
auto RunParts(size_t count, const Work &work) -> std::vector<decltype(work(size_t(0)))>
{
    using Answer = decltype(work(size_t(0)));
    std::vector<std::future<Answer>> others;
    for (size_t i = 1; i < count; ++i)
        others.push_back(std::async(std::launch::async, [&work, i] { return work(i); }));
    std::vector<std::optional<Answer>> answers(count);
    std::exception_ptr failure;
    try {
        answers[0] = work(0);
    } catch (...) {
        failure = std::current_exception();
    }
    for (size_t i = 1; i < count; ++i) {
        try {
            answers[i] = others[i - 1].get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    std::vector<Answer> result;
    result.reserve(count);
    for (std::optional<Answer> &answer : answers)
        result.push_back(std::move(*answer));
    return result;
}

} // namespace DataPacketParts
