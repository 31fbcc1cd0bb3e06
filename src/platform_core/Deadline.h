#pragma once
// Work that may never come back (a decode of an outside file: a pipe named inside it, a runaway
// format) runs on a thread of its own, and the caller waits for it only until a deadline. A
// thread that misses it is abandoned, never joined: it runs on detached with its cancel flag
// set, what it uses is kept alive by shared ownership, and its result is dropped. So a stuck
// decode costs the caller the deadline at most, and cannot keep the process from ending.
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform_core/Bitmap.h"
#include "platform_core/Errors.h"
#include "platform_core/Workers.h"

namespace plat {

// Runs `work` on a new thread. Returns its result, or rethrows what it threw, when it ends within
// `deadline`; otherwise sets the flag it was given and returns nothing. `work` must own (or
// share) everything it touches: it may outlive the caller.
template <class T>
std::optional<T> RunWithDeadline(std::function<T(const std::atomic<bool>& cancel)> work,
                                 std::chrono::milliseconds deadline) {
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::packaged_task<T()> task([work = std::move(work), cancel] { return work(*cancel); });
    std::future<T> result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_for(deadline) != std::future_status::ready) {
        cancel->store(true);
        Workers::NoteLeftBehind();
        return std::nullopt;
    }
    return result.get();
}

// A picture's decode that may run on any thread: it owns what it reads, reads `cancel` where it
// can, and throws the program's Error when the picture cannot be had.
using PictureDecode = std::function<Bitmap(const std::atomic<bool>& cancel)>;

// How long a window waits for a picture it decodes before it gives up on it. The slowest
// picture within the size limits takes 1.9 s here (100 megapixels of WebP, at board size; JPEG
// 0.3 s, PNG 1.1 s), so one that is merely big still plays on a machine half as fast, while a
// decode that is stuck holds the window (hourglass shown) for a few seconds, not for good.
inline constexpr std::chrono::milliseconds kPictureDeadline{5000};

// The error for a file (or folder) given up at its deadline.
ImageError TimedOut(const QString& path);
// `decode` run with `deadline`; a missed one throws TimedOut(path).
Bitmap DecodeInTime(PictureDecode decode, const QString& path,
                    std::chrono::milliseconds deadline = kPictureDeadline);

}  // namespace plat
