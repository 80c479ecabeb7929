/*
 * Logs a line when a stage script calls addEnemy; no enemy is placed.
 */
#include "game/gameplay/StageScriptDelegate.h"

#include "scene2d/core/Log.h"

void StageScriptDelegate::addEnemy() {
    s2d::log("test lua call addEnemy()");
}
