#pragma once
// The collision pass's broad phase: a uniform grid of square cells over an area (the bullets'
// keep rectangle). Boxes are filed under every cell they touch; a box beyond the area is filed
// under the border cells nearest to it, so two boxes that intersect (touching edges count)
// always share a cell. A query gives every filed box that shares a cell with the asked one, in
// ascending index order and each once: a superset of the boxes that intersect it, in the order
// in which the pass would have walked them. Main thread only.
#include <cstdint>
#include <vector>

#include "scene2d/core/Geometry.h"

class CollisionGrid {
public:
    // Empties the grid and lays `cellSize`-point cells over `area` (at least one cell).
    void reset(const s2d::Rect& area, float cellSize);
    // Files box number `index` (indices ascend with each insert, from 0).
    void insert(int index, const s2d::Rect& box);
    // The indices of the boxes sharing a cell with `box`, ascending, each once; `extra` (ascending
    // indices, e.g. the boxes every query must see) are merged in.
    void query(const s2d::Rect& box, const std::vector<int>& extra, std::vector<int>& out);

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // --- the pass this grid serves (tests) ---
    // Off: the collision pass walks every pair as it did before the grid (the reference the
    // tests compare against). On by default.
    static void setEnabled(bool on);
    static bool enabled();
    // One contact the pass acted on: its kind and the indices of the two units in the pass's
    // lists (enemies, player bullets, enemy bullets; -1 for the plane or the keep rectangle).
    enum class Contact {
        BulletOnEnemy,
        PlayerBulletOut,
        BodyOnPlane,
        EnemyOut,
        BulletOnPlane,
        EnemyBulletOut,
        BulletOnBullet
    };
    struct Hit {
        Contact contact;
        int first;
        int second;
        bool operator==(const Hit& o) const {
            return contact == o.contact && first == o.first && second == o.second;
        }
    };
    // While set, the pass appends every contact it acts on, in order (null: none recorded).
    static void setTrace(std::vector<Hit>* trace);
    static void note(Contact contact, int first, int second);

private:
    // The column / row of a coordinate, clamped to the grid (NaN gives 0).
    int column(float x) const;
    int row(float y) const;
    // The cell columns and rows `box` covers, lowest first.
    void span(const s2d::Rect& box, int& c0, int& c1, int& r0, int& r1) const;

    float originX_ = 0, originY_ = 0, inverseCell_ = 1;
    int columns_ = 1, rows_ = 1;
    std::vector<std::vector<int>> cells_;
    std::vector<uint32_t> stamp_;  // per index: the query that last took it
    uint32_t query_ = 0;
};
