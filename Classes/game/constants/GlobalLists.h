#pragma once
// The shared unit lists of the running battle: "play_bullet" (live player bullets),
// "enemy_bullet" (live enemy bullets) and "enemy_items" (enemies placed and not yet removed).
// The battle set-up makes them with recreate(); they live until the next set-up or until
// release() (Config's destructor). Each list retains its elements. Main thread only.
#include "scene2d/core/RefVector.h"

namespace s2d {
class Node;
}

class GlobalLists {
public:
    using List = s2d::RefVector<s2d::Node>;

    GlobalLists() = default;
    GlobalLists(const GlobalLists&) = delete;
    GlobalLists& operator=(const GlobalLists&) = delete;
    ~GlobalLists() { release(); }

    // Drops the old lists (releasing their elements) and makes three empty ones.
    void recreate();
    // Drops the three lists; the slots become null.
    void release();

    // Null until the first battle set-up. Owned here: do not delete.
    List* playBullets() const { return playBullets_; }
    List* enemyBullets() const { return enemyBullets_; }
    List* enemyItems() const { return enemyItems_; }

private:
    List* playBullets_ = nullptr;
    List* enemyBullets_ = nullptr;
    List* enemyItems_ = nullptr;
};
