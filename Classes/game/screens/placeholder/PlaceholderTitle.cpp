/*
 * Puts a centred, tagged label on a layer; when the label cannot be created, the layer stays
 * unchanged.
 */
#include "game/screens/placeholder/PlaceholderTitle.h"

#include "engine/BasicLayer.h"
#include "scene2d/nodes/Label.h"

void addPlaceholderTitle(BasicLayer* layer, const std::string& title) {
    s2d::Label* label = s2d::Label::create(title, "Arial", 32);
    if (!label) return;
    s2d::Size win = layer->getWinSize();
    label->setPosition(win.width / 2, win.height / 2);
    layer->addChild(label, 1, kPlaceholderTitleTag);
}
