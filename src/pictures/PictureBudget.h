#pragma once
// The memory the decoded pictures take while the user browses, against one budget: what the
// cache keeps and what the workers are decoding ahead. Shared by the loader's thread (which says
// what is kept) and its workers (each decode asks for its bytes before it takes them).
#include <cstdint>
#include <memory>
#include <mutex>

namespace pictures {

// Made shared (std::make_shared): a hold keeps it, also in a worker left behind at the end.
class PictureBudget : public std::enable_shared_from_this<PictureBudget> {
public:
    explicit PictureBudget(int64_t bytes) : bytes_(bytes) {}
    int64_t Bytes() const { return bytes_; }

    // A decode's share of the budget; given back when it goes.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold();
        int64_t Bytes() const { return bytes_; }

    private:
        friend class PictureBudget;
        std::shared_ptr<PictureBudget> budget_;
        int64_t bytes_ = 0;
    };

    // What the cache keeps now.
    void SetKept(int64_t bytes);
    // Adds `more` to `hold` when it fits beside everything held and kept, or `always`.
    bool Grow(Hold& hold, int64_t more, bool always);
    int64_t Held() const;

private:
    void Release(int64_t bytes);

    const int64_t bytes_;
    mutable std::mutex mutex_;
    int64_t kept_ = 0, decoding_ = 0;
};

}  // namespace pictures
