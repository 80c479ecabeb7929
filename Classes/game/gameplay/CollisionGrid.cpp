/*
 * Sorts rectangles into a uniform grid so that a box need be tested only against those near it.
 * reset must run first, because cells_ starts empty; insert then files indices and query reads
 * them back. Both turn a box into cells through the same span, which is what makes two
 * intersecting boxes meet in a cell. A stamp per index holds the number of the query that last
 * took it, so duplicates drop out without any clearing between queries.
 */
#include "game/gameplay/CollisionGrid.h"

#include <algorithm>
#include <cmath>

namespace {

bool g_enabled = true;
std::vector<CollisionGrid::Hit>* g_trace = nullptr;

// floor(v) clamped to 0 ... n - 1; NaN gives 0.
int clampCell(float v, int n) {
    // Written as a negation so that NaN fails it and lands in cell 0. The upper bound is tested
    // before the cast because converting an out-of-range float to int is undefined.
    if (!(v >= 0)) return 0;
    if (v >= static_cast<float>(n)) return n - 1;
    return static_cast<int>(v);
}

}  // namespace

void CollisionGrid::reset(const s2d::Rect& area, float cellSize) {
    const float cell = cellSize > 0 ? cellSize : 1;
    originX_ = area.getMinX();
    originY_ = area.getMinY();
    inverseCell_ = 1 / cell;
    const float w = area.size.width > 0 ? area.size.width : 0;
    const float h = area.size.height > 0 ? area.size.height : 0;
    // A part cell counts as a whole one: a width of 480 with cells of 64 gives 7.5, so 8 columns.
    columns_ = std::max(1, static_cast<int>(std::ceil(w / cell)));
    rows_ = std::max(1, static_cast<int>(std::ceil(h / cell)));
    cells_.resize(static_cast<size_t>(columns_) * rows_);
    for (std::vector<int>& c : cells_) c.clear();
    stamp_.clear();
    query_ = 0;
}

int CollisionGrid::column(float x) const {
    return clampCell((x - originX_) * inverseCell_, columns_);
}

int CollisionGrid::row(float y) const {
    return clampCell((y - originY_) * inverseCell_, rows_);
}

void CollisionGrid::span(const s2d::Rect& box, int& c0, int& c1, int& r0, int& r1) const {
    // A box of negative size meets what covers both its ends: file it between them.
    c0 = column(box.getMinX());
    c1 = column(box.getMaxX());
    r0 = row(box.getMinY());
    r1 = row(box.getMaxY());
    if (c0 > c1) std::swap(c0, c1);
    if (r0 > r1) std::swap(r0, r1);
}

void CollisionGrid::insert(int index, const s2d::Rect& box) {
    // New stamps start at 0, a number no query carries, so a fresh index never looks already
    // taken.
    if (index >= static_cast<int>(stamp_.size())) stamp_.resize(static_cast<size_t>(index) + 1, 0);
    int c0, c1, r0, r1;
    span(box, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            cells_[static_cast<size_t>(r) * columns_ + c].push_back(index);
}

void CollisionGrid::query(const s2d::Rect& box, const std::vector<int>& extra,
                          std::vector<int>& out) {
    out.clear();
    if (++query_ == 0) {  // the stamps wrapped: start them afresh
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
    int c0, c1, r0, r1;
    span(box, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            for (int i : cells_[static_cast<size_t>(r) * columns_ + c]) {
                if (stamp_[static_cast<size_t>(i)] == query_) continue;
                stamp_[static_cast<size_t>(i)] = query_;
                out.push_back(i);
            }
        }
    }
    const size_t filed = out.size();
    for (int i : extra) {
        // An index beyond stamp_ was never inserted, so it has no stamp to read and is simply
        // added.
        if (i >= 0 && i < static_cast<int>(stamp_.size()) &&
            stamp_[static_cast<size_t>(i)] == query_)
            continue;
        out.push_back(i);
    }
    // Cells hand out their indices ascending, but several cells interleave.
    std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(filed));
    // The merge relies on `extra` being ascending; only the filed part was sorted here.
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(filed), out.end());
}

void CollisionGrid::setEnabled(bool on) {
    g_enabled = on;
}

bool CollisionGrid::enabled() {
    return g_enabled;
}

void CollisionGrid::setTrace(std::vector<Hit>* trace) {
    g_trace = trace;
}

void CollisionGrid::note(Contact contact, int first, int second) {
    if (g_trace) g_trace->push_back({contact, first, second});
}
