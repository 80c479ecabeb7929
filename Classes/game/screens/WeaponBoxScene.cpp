/*
 * Wraps a single WeaponBox layer in a scene; init fails when the layer cannot be created.
 */
#include "game/screens/WeaponBoxScene.h"

#include "game/weaponbox/WeaponBox.h"

bool WeaponBoxScene::init() {
    if (!s2d::Scene::init()) return false;
    WeaponBox* layer = WeaponBox::create();
    if (!layer) return false;
    addChild(layer, kLayerZ);
    return true;
}
