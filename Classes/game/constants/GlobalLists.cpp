#include "game/constants/GlobalLists.h"

#include "scene2d/nodes/Node.h"

void GlobalLists::recreate() {
    release();
    playBullets_ = new List();
    enemyBullets_ = new List();
    enemyItems_ = new List();
}

void GlobalLists::release() {
    // Detach first: an element's destructor may look at the lists while they go.
    List* lists[] = {playBullets_, enemyBullets_, enemyItems_};
    playBullets_ = enemyBullets_ = enemyItems_ = nullptr;
    for (List* l : lists) delete l;
}
