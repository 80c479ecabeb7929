#include "game/gameplay/GamePlayerLayer.h"

#include "scene2d/services/Settings.h"

// The first cut: the stage's background only; the units join as they land.

GamePlayerLayer::GamePlayerLayer() {
    s2d::Settings& settings = s2d::Settings::instance();
    playerId = settings.getInt("playerid", 0);
    passId = settings.getInt("passid", 1);
}

GamePlayerLayer::~GamePlayerLayer() = default;

bool GamePlayerLayer::init() {
    if (!BasicLayer::init()) return false;
    initBackground();
    return true;
}

int GamePlayerLayer::getEnemyAppearCount() const {
    return waveScheduler ? waveScheduler->getEnemyAppearCount() : 0;
}

void GamePlayerLayer::setEnemyAppearCount(int n) {
    if (waveScheduler) waveScheduler->setEnemyAppearCount(n);
}

int GamePlayerLayer::getEnemyCurrentNum() const {
    return waveScheduler ? waveScheduler->getEnemyCurrentNum() : 0;
}

void GamePlayerLayer::setEnemyCurrentNum(int n) {
    if (waveScheduler) waveScheduler->setEnemyCurrentNum(n);
}

void GamePlayerLayer::update(float /*dt*/) {}

void GamePlayerLayer::onEnter() {
    BasicLayer::onEnter();
}

void GamePlayerLayer::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
}

void GamePlayerLayer::onExit() {
    BasicLayer::onExit();
}

bool GamePlayerLayer::onTouchBegan(s2d::Touch* /*touch*/) {
    return true;
}

void GamePlayerLayer::onTouchMoved(s2d::Touch* /*touch*/) {}

void GamePlayerLayer::onTouchEnded(s2d::Touch* /*touch*/) {}

void GamePlayerLayer::onTouchCancelled(s2d::Touch* /*touch*/) {}

void GamePlayerLayer::registerWithTouchDispatcher() {
    BasicLayer::registerWithTouchDispatcher();
}

void GamePlayerLayer::keyBackClicked() {}

void GamePlayerLayer::draw(s2d::RenderContext& /*ctx*/, const s2d::AffineTransform& /*nodeToWorld*/,
                           uint8_t /*opacity*/) {}

void GamePlayerLayer::loadEnemy(int /*index*/, float /*bornX*/, float /*bornY*/, int /*unused*/,
                                float /*delay*/) {}

bool GamePlayerLayer::isEnemyActive(int /*index*/) {
    return false;
}

bool GamePlayerLayer::findPlacedBoss(int* /*bossId*/) {
    return false;
}

void GamePlayerLayer::showBossBar() {
    bossBar.show();
}

void GamePlayerLayer::addBattleAni() {}

void GamePlayerLayer::initBackground() {
    initBackground_0();
    schedule([this](float dt) { movingBackground(dt); }, "movingBackground", 0.01f);
}

void GamePlayerLayer::initBackground_0() {
    background.build(this, passId, getWinSize().width);
}

void GamePlayerLayer::movingBackground(float /*dt*/) {
    movingBackground_0();
}

void GamePlayerLayer::movingBackground_0() {
    background.step(false, 0);
}
