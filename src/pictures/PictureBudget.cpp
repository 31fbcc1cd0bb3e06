/*
 * Counts picture memory as two sums under one mutex: what is kept, set outright by SetKept, and
 * what decodes hold, raised by Grow and lowered when a Hold is destroyed or assigned over.
 */
#include "pictures/PictureBudget.h"

#include <utility>

namespace pictures {

PictureBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

PictureBudget::Hold& PictureBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        if (budget_) budget_->Release(bytes_);
        budget_ = std::move(other.budget_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

PictureBudget::Hold::~Hold() {
    if (budget_) budget_->Release(bytes_);
}

void PictureBudget::SetKept(int64_t bytes) {
    std::lock_guard lock(mutex_);
    kept_ = bytes;
}

bool PictureBudget::Grow(Hold& hold, int64_t more, bool always) {
    if (hold.budget_ && hold.budget_.get() != this) return false;
    std::lock_guard lock(mutex_);
    // With a budget of 256, 200 kept and 40 decoding, 16 more just fits and 17 is refused;
    // `always` adds it regardless, so the sum may pass the budget.
    if (!always && kept_ + decoding_ + more > bytes_) return false;
    decoding_ += more;
    if (!hold.budget_) hold.budget_ = shared_from_this();
    hold.bytes_ += more;
    return true;
}

int64_t PictureBudget::Held() const {
    std::lock_guard lock(mutex_);
    return kept_ + decoding_;
}

void PictureBudget::Release(int64_t bytes) {
    std::lock_guard lock(mutex_);
    decoding_ -= bytes;
}

}  // namespace pictures
