/*
 * Keeps decoded pictures in the order they are wanted, within a byte budget. SetWanted and Insert
 * both end in Fit, which sorts the entries by their place in the wanted list and removes those
 * that are unwanted or too big. Lookups return pointers into the vectors, so a later SetWanted or
 * Insert can leave them dangling.
 */
#include "pictures/PictureCache.h"

#include <algorithm>

namespace pictures {

std::vector<DecodedPicture> PictureCache::SetWanted(const PictureRequest& shown,
                                                    const std::vector<PictureRequest>& neighbours) {
    wanted_.assign(1, shown);
    wanted_.insert(wanted_.end(), neighbours.begin(), neighbours.end());
    return Fit();
}

std::vector<DecodedPicture> PictureCache::Fit() {
    // Unwanted entries rank -1 and so sort first, but they go without adding to `kept`.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return Rank(a.path) < Rank(b.path); });
    std::vector<DecodedPicture> dropped;
    int64_t kept = 0;
    // Sizes add up in rank order: with a budget of 100, a shown picture of 90 and neighbours of 20
    // and 10, the 20 goes and the 10 stays.
    std::erase_if(entries_, [&](Entry& e) {
        const int rank = Rank(e.path);
        if (rank == 0 || (rank > 0 && kept + e.bytes <= budget_)) {
            kept += e.bytes;
            return false;
        }
        dropped.push_back(std::move(e.picture));
        return true;
    });
    return dropped;
}

int PictureCache::Rank(const QByteArray& path) const {
    const auto it = std::find_if(wanted_.begin(), wanted_.end(), [&](const PictureRequest& r) { return r.path == path; });
    return it == wanted_.end() ? -1 : int(it - wanted_.begin());
}

const PictureRequest* PictureCache::Wanted(const QByteArray& path) const {
    const int rank = Rank(path);
    return rank < 0 ? nullptr : &wanted_[size_t(rank)];
}

const DecodedPicture* PictureCache::Find(const PictureRequest& request) const {
    for (const Entry& e : entries_)
        if (e.path == request.path && Covers(e.picture, request.box)) return &e.picture;
    return nullptr;
}

const DecodedPicture* PictureCache::FindAny(const QByteArray& path) const {
    for (const Entry& e : entries_)
        if (e.path == path) return &e.picture;
    return nullptr;
}

bool PictureCache::Insert(const QByteArray& path, DecodedPicture picture) {
    const PictureRequest* wanted = Wanted(path);
    if (!wanted || !Covers(picture, wanted->box)) return false;
    std::erase_if(entries_, [&](const Entry& e) { return e.path == path; });
    const int64_t bytes = HeldBytes(picture);
    entries_.push_back({path, std::move(picture), bytes});
    (void)Fit();  // what goes is let go of here: a decode's delivery paints nothing
    // Fit may have dropped the new entry, so it is looked up again; `wanted` is still valid, as
    // Insert leaves the wanted list alone.
    return Find({path, wanted->box}) != nullptr;
}

int64_t PictureCache::Bytes() const {
    int64_t bytes = 0;
    for (const Entry& e : entries_) bytes += e.bytes;
    return bytes;
}

}  // namespace pictures
