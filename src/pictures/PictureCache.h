#pragma once
// The decoded pictures worth keeping while the user browses: the shown one and its neighbours
// (the next ones and the previous), weighed by the memory they hold against a budget. Used on one
// thread only.
#include <cstdint>
#include <vector>

#include "pictures/PictureDecoder.h"
#include "pictures/PictureLimits.h"

namespace pictures {

class PictureCache {
public:
    // The shown picture, three ahead and one behind: enough for a key held through photos (a press
    // every 40 ms, a photo's decode some 65 ms on one core).
    static constexpr int kWanted = 5;

    explicit PictureCache(int64_t budgetBytes = kKeptPicturesBytes) : budget_(budgetBytes) {}

    // What is worth keeping, most useful first: the shown picture, then the neighbours in their
    // order. Everything else, and whatever no longer fits in the new order, is dropped at once
    // and handed back, for the caller to let go of when it suits (freeing a photo's memory takes
    // a while).
    [[nodiscard]] std::vector<DecodedPicture> SetWanted(const PictureRequest& shown,
                                                        const std::vector<PictureRequest>& neighbours);
    // A kept picture of request.path good for request.box, or null.
    const DecodedPicture* Find(const PictureRequest& request) const;
    // Whatever is kept of the file at `path`, good for any box or not, or null.
    const DecodedPicture* FindAny(const QByteArray& path) const;
    // Keeps a good decode of a wanted picture that covers the box it is wanted at (replacing
    // what was kept of that file). The shown picture is kept whatever it holds; the neighbours,
    // in their order, while they fit in the budget beside it (one that does not is passed over
    // for the next). False: not kept.
    bool Insert(const QByteArray& path, DecodedPicture picture);
    // The request `path` is wanted for, or null.
    const PictureRequest* Wanted(const QByteArray& path) const;
    int Size() const { return int(entries_.size()); }
    // The memory the kept pictures hold.
    int64_t Bytes() const;
    int64_t Budget() const { return budget_; }

private:
    struct Entry {
        QByteArray path;
        DecodedPicture picture;
        int64_t bytes = 0;
    };
    // 0 for the shown picture, 1 + i for neighbour i, -1 for one not wanted.
    int Rank(const QByteArray& path) const;
    // Drops what is not wanted or does not fit, most useful first; hands it back.
    std::vector<DecodedPicture> Fit();

    const int64_t budget_;
    std::vector<PictureRequest> wanted_;  // the shown request first
    std::vector<Entry> entries_;          // by rank
};

}  // namespace pictures
