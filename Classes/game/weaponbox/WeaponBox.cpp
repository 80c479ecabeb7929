/*
 * Runs the upgrade screen, where crystals buy higher levels for up to five attributes. init loads
 * the table, the balance and the tutorial state, then builds the nodes; later code finds most of
 * them again by tag base plus row index. Touches and button focus lead to selectRow, while button
 * presses lead through upgradeCallBack to upgradeAttribute, which pays, raises the level and shows
 * a toast. Levels and balance belong to Config, and update copies them to the labels and bars
 * every frame. The stored "weapon_teach" value steers the tutorial: 0 not begun, 1 upgrade made, 2
 * left through the back button.
 */
#include "game/weaponbox/WeaponBox.h"
#include "game/constants/Language.h"

#include <cstdio>

#include "engine/DLog.h"
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItemSprite.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {

constexpr const char* kSheet = "ui/choose/ui_pass.plist";
constexpr const char* kDigits = "ui/images/shuzi01.png";  // glyphs 20 x 27 from '0'
// Glyph size and start character must match the digit picture, because the atlas labels cut it by
// these numbers.
constexpr int kDigitWidth = 20;
constexpr int kDigitHeight = 27;
constexpr const char* kFont = "Arial-BoldMT";

// Rows' touch rectangles: x 6, width 429, height 89, bottom edges 478 ... 134.
constexpr float kRowRectX = 6;
constexpr float kRowRectWidth = 429;
constexpr float kRowRectHeight = 89;
// Bottom edges lie 86 apart while rows are 89 high, so neighbouring rectangles overlap by 3
// points; rowAt settles which row gets them.
constexpr float kRowRectBottom[WeaponBox::kRowCount] = {478, 392, 306, 220, 134};

// The info panel's icon and text slide in from these points in kSlideSeconds.
constexpr float kSlideSeconds = 0.2f;
const s2d::Vec2 kIconFrom(-100, 645), kIconTo(100, 645);
const s2d::Vec2 kTextFrom(600, 635), kTextTo(280, 635);
constexpr float kInfoPanelWidth = 450;
constexpr float kInfoPanelHeight = 140;

Config* config() {
    return Config::sharedConfig();
}

int storedTeachStep() {
    // Read from the store on each call, because upgradeAttribute changes the value while the
    // screen is open and teachStep keeps what init saw. A missing key counts as 0 and starts the
    // tutorial.
    return s2d::Settings::instance().getInt("weapon_teach", 0);
}

std::string number(int value) {
    // The longest 32-bit value, -2147483648, takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

s2d::MenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                 const std::string& disabled, s2d::MenuItem::Callback callback) {
    s2d::Sprite* n = s2d::Sprite::createWithSpriteFrameName(normal);
    s2d::Sprite* s = s2d::Sprite::createWithSpriteFrameName(pressed);
    // An empty name means that the button gets no picture of its own for the disabled state.
    s2d::Sprite* d = disabled.empty() ? nullptr : s2d::Sprite::createWithSpriteFrameName(disabled);
    return s2d::MenuItemSprite::create(n, s, d, std::move(callback));
}

// Up and down by `dy` forever, `seconds` each way.
s2d::Action* bobbing(float dy, float seconds) {
    return s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::MoveBy::create(seconds, s2d::Vec2(0, dy)),
                              s2d::MoveBy::create(seconds, s2d::Vec2(0, -dy))));
}

}  // namespace

// Before C++17, a static constexpr array member indexed at run time needs this definition outside
// the class, or linking fails.
constexpr float WeaponBox::kRowY[WeaponBox::kRowCount];

bool WeaponBox::init() {
    if (!BasicLayer::init()) return false;
    // Comes first because the builders below create sprites from this sheet's frames by name.
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    attributes = config()->getWeaponBoxUpgradeInfos();
    // A short table leaves its missing rows empty (no picture, price, bar or button).
    if (attributes.size() < static_cast<std::size_t>(kRowCount))
        s2d::logOnce("weaponbox.short_table",
                     "weapon box: the attribute table has fewer than five records");
    // Extra records are cut off, since the row positions, touch rectangles and tag ranges exist
    // for kRowCount rows only.
    if (attributes.size() > static_cast<std::size_t>(kRowCount)) attributes.resize(kRowCount);
    selected = 0;
    crystals = config()->getDiamondCount();

    teachStep = storedTeachStep();
    // Must be set before buildUpgradeMenu, which enables buttons by it. It stays true for the life
    // of this screen, even after the tutorial upgrade is made.
    isTeach = teachStep == 0;
    if (isTeach) addTeachOverlay();

    buildFrame();
    addInfoIcon();
    slideInfoText();  // creates the text label
    buildRows();
    // Needs the price, icon and full-level nodes from buildRows, as it finds them by tag and
    // decides which are visible.
    updateSkillDiamond();
    buildUpgradeMenu();
    buildBackMenu();
    buildBars();

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void WeaponBox::buildFrame() {
    s2d::Size win = getWinSize();
    s2d::Sprite* bg = s2d::Sprite::create("ui/images/pic_game_bg4.jpg");
    bg->setAnchorPoint(s2d::Vec2(0, 0));
    bg->setPosition(0, 0);
    addChild(bg);

    s2d::Sprite* band = s2d::Sprite::create("ui/images/pic_title_bg.png");
    band->setAnchorPoint(s2d::Vec2(0.5f, 0));
    // Anchored at its lower edge, so subtracting its own height puts the top edge flush with the
    // window's: a band 60 high in an 800 window sits at 740.
    band->setPosition(win.width / 2, win.height - band->getContentSize().height);
    addChild(band, 5000, kTitleBandTag);

    s2d::Sprite* title = s2d::Sprite::createWithSpriteFrameName("pic_zjqh_txt.png");
    title->setPosition(240, 768);
    addChild(title, 5000);

    // The info panel spans 450 x 140 points between the title band and row 0 (a 300 x 140
    // panel picture stretched 1.5 times across), whatever size the shared picture has.
    s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_1.png");
    panel->setPosition(240, 640);
    s2d::Size panelSize = panel->getContentSize();
    // A picture without a size would make the scale a division by zero; it then keeps its own
    // scale.
    if (panelSize.width > 0 && panelSize.height > 0)
        panel->setScale(kInfoPanelWidth / panelSize.width, kInfoPanelHeight / panelSize.height);
    addChild(panel, 5000, kInfoPanelTag);

    s2d::Sprite* icon = s2d::Sprite::createWithSpriteFrameName("pic_diamond_big.png");
    icon->setPosition(win.width / 2 - 70, 100);
    addChild(icon, 1, kCrystalIconTag);

    crystalLabel =
        s2d::LabelAtlas::create(number(crystals), kDigits, kDigitWidth, kDigitHeight, '0');
    // Anchored on the left, so a longer number grows to the right, away from the crystal icon.
    crystalLabel->setAnchorPoint(s2d::Vec2(0, 0.5f));
    crystalLabel->setPosition(win.width / 2 - 50, 100);
    addChild(crystalLabel, 1);
}

void WeaponBox::buildRows() {
    // Both backgrounds are made for all five rows, including rows the table lacks; highlighting
    // shows one of the two and hides the other.
    for (int i = 0; i < kRowCount; ++i) {
        float y = kRowY[i];
        s2d::Sprite* normal = s2d::Sprite::create("ui/images/pic_attribute_bg.png");
        normal->setPosition(220, y);
        addChild(normal, 0, kRowNormalTag + i);
        s2d::Sprite* lit = s2d::Sprite::create("ui/images/pic_attribute_bg2.png");
        lit->setPosition(220, y);
        addChild(lit, 0, kRowLitTag + i);
    }
    setHightLight0();
    for (int i = 0; i < kRowCount; ++i) {
        if (!hasAttribute(i)) continue;
        float y = kRowY[i];
        s2d::Sprite* name = s2d::Sprite::createWithSpriteFrameName(attributes[i].a_name_pic);
        name->setPosition(70, y);
        addChild(name);

        s2d::Sprite* priceIcon = s2d::Sprite::createWithSpriteFrameName("pic_diamond_big.png");
        priceIcon->setPosition(290, y + 13);
        // The price icon and the full-level mark both start hidden; updateSkillDiamond shows the
        // one that fits the row's level.
        priceIcon->setVisible(false);
        // Tags are a base plus the row index. Each base therefore needs kRowCount free values
        // after it, or a lookup would return a node of another type and the static casts below
        // would go wrong.
        addChild(priceIcon, 1, kPriceIconTag + i);

        s2d::Sprite* full = s2d::Sprite::createWithSpriteFrameName("pic_maxlevel_txt.png");
        full->setPosition(290, y);
        full->setVisible(false);
        addChild(full, 1, kFullLevelTag + i);

        s2d::LabelAtlas* price = s2d::LabelAtlas::create(number(getUserdDiaCount(i)), kDigits,
                                                         kDigitWidth, kDigitHeight, '0');
        price->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        price->setPosition(290, y - 17);
        addChild(price, 1, kPriceLabelTag + i);

        s2d::Sprite* barBg = s2d::Sprite::createWithSpriteFrameName("pic_a_bar_bg.png");
        barBg->setPosition(180, y);
        addChild(barBg);
    }
}

void WeaponBox::buildUpgradeMenu() {
    std::vector<s2d::MenuItem*> items;
    for (int i = 0; i < kRowCount; ++i) {
        s2d::MenuItemSprite* item =
            frameButton("btn_upgrade_n.png", "btn_upgrade_s.png", "",
                        [this](s2d::Ref* sender) { upgradeCallBack(sender); });
        // The tag is the row index, which upgradeCallBack reads to tell the buttons apart.
        item->setTag(i);
        // During the tutorial only the first row can be bought.
        item->setEnabled(!isTeach || i == 0);
        // The keyboard focus on a button shows its row, as a touch on the row does.
        item->setPreferredFocus(i == 0);
        // The row index is captured by value, as the loop variable is gone by the time the
        // callback runs.
        item->setFocusCallback([this, i](s2d::MenuItem*) { selectRow(i); });
        // A row the table does not have shows no button.
        item->setVisible(hasAttribute(i));
        items.push_back(item);
    }
    upgradeMenu = s2d::Menu::createWithItems(items);
    upgradeMenu->alignItemsVertically(32);
    upgradeMenu->setPosition(410, 350);
    addChild(upgradeMenu);
}

void WeaponBox::buildBackMenu() {
    s2d::MenuItemSprite* back =
        frameButton("btn_back_n.png", "btn_back_s.png", "btn_back_s.png",
                    [this](s2d::Ref* sender) { cancelMenuItemCallback(sender); });
    back->setTag(kBackItemTag);
    back->setBackItem(true);
    backMenu = s2d::Menu::create(back);
    backMenu->setPosition(70, 750);
    // While the stored step is 0 the player cannot leave this way; upgradeAttribute enables the
    // menu after the tutorial purchase.
    backMenu->setEnabled(storedTeachStep() != 0);
    addChild(backMenu, 5000);
}

void WeaponBox::buildBars() {
    for (int i = 0; i < kRowCount; ++i) {
        if (!hasAttribute(i)) continue;
        s2d::ProgressTimer* bar =
            s2d::ProgressTimer::create(s2d::Sprite::createWithSpriteFrameName("pic_a_bar.png"));
        bar->setType(s2d::ProgressType::Bar);
        // A midpoint at the left edge and a change rate of 1 across and 0 upward make the bar grow
        // from left to right at full height.
        bar->setMidpoint(s2d::Vec2(0, 0.5f));
        bar->setBarChangeRate(s2d::Vec2(1, 0));
        // Same place as the bar background from buildRows; the two must be moved together.
        bar->setPosition(180, kRowY[i]);
        addChild(bar, 5000, kBarTag + i);
    }
    // Sets the stored levels at once, so the bars do not wait for the first frame update.
    updateAttriBar();
}

// The arrow and text are kept under tags because upgradeAttribute later turns them towards the
// back button.
void WeaponBox::addTeachOverlay() {
    s2d::LayerColor* dim = s2d::LayerColor::create(s2d::Color4B(0, 0, 0, 50), 480, 800);
    addChild(dim, 5000, kTeachDimTag);

    s2d::Sprite* arrow = s2d::Sprite::create("ui/images/arrow.png");
    arrow->setAnchorPoint(s2d::Vec2(1, 0));
    arrow->setPosition(430, 550);
    addChild(arrow, 5001, kTeachArrowTag);
    arrow->runAction(bobbing(10, 0.5f));

    s2d::Label* text = s2d::Label::create(tr(kTeachUpgradeText), kFont, 30);
    text->setAnchorPoint(s2d::Vec2(0.5f, 0));
    text->setPosition(240, 570);
    // Above the info panel, whose lower edge it shares.
    addChild(text, 5001, kTeachTextTag);
    text->runAction(bobbing(10, 0.3f));
}

// --- info panel ---

void WeaponBox::addInfoIcon() {
    // Removed before the check below, so selecting a row without a record leaves no icon of the
    // earlier row behind.
    removeChildByTag(kInfoIconTag);
    if (!hasAttribute(selected)) return;
    s2d::Sprite* icon = s2d::Sprite::createWithSpriteFrameName(attributes[selected].a_icon);
    icon->setPosition(kIconFrom);
    addChild(icon, 5000, kInfoIconTag);
    icon->runAction(s2d::MoveTo::create(kSlideSeconds, kIconTo));
}

void WeaponBox::slideInfoText() {
    int level = config()->getSkillUpgrade(selected);
    // The row is checked first because getDiscribeInfo reports a missing record through the
    // assertion log.
    std::string text =
        hasAttribute(selected) ? tr(getDiscribeInfo(selected, level)) : std::string();
    auto* label = static_cast<s2d::Label*>(getChildByTag(kInfoTextTag));
    // The first call, from init, creates the label; later calls only change its text, so there is
    // one label at a time.
    if (!label) {
        label = s2d::Label::create(text, kFont, 20, s2d::Size(250, 100), s2d::TextAlignH::Left,
                                   s2d::TextAlignV::Center);
        label->setColor(s2d::Color3B(0, 245, 255));
        addChild(label, 5000, kInfoTextTag);
    } else {
        label->setString(text);
    }
    // Ends a slide still running from an earlier selection, which would otherwise compete with the
    // new one for the position.
    label->stopAllActions();
    label->setPosition(kTextFrom);
    label->runAction(s2d::MoveTo::create(kSlideSeconds, kTextTo));
}

void WeaponBox::updateSkillInfo() {
    addInfoIcon();
    slideInfoText();
}

// Plays the icon and text slides begun in init again from their starting points, now that the
// scene transition is over. The null checks cover a first row without a record, which has no icon.
void WeaponBox::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
    if (s2d::Node* icon = getChildByTag(kInfoIconTag)) {
        icon->stopAllActions();
        icon->setPosition(kIconFrom);
        icon->runAction(s2d::MoveTo::create(kSlideSeconds, kIconTo));
    }
    if (s2d::Node* text = getChildByTag(kInfoTextTag)) {
        text->stopAllActions();
        text->setPosition(kTextFrom);
        text->runAction(s2d::MoveTo::create(kSlideSeconds, kTextTo));
    }
}

// --- refresh ---

void WeaponBox::update(float) {
    // Fetched in each frame, so a balance changed elsewhere shows here and is the one the next
    // purchase is checked against.
    crystals = config()->getDiamondCount();
    if (crystalLabel) crystalLabel->setString(number(crystals));
    updateSkillDiamond();
    updateAttriBar();
}

void WeaponBox::updateSkillDiamond() {
    for (int i = 0; i < kRowCount; ++i) {
        s2d::Node* price = getChildByTag(kPriceLabelTag + i);
        s2d::Node* full = getChildByTag(kFullLevelTag + i);
        s2d::Node* icon = getChildByTag(kPriceIconTag + i);
        // Rows without a table record never got these nodes and are passed over.
        if (!price || !full || !icon) continue;
        bool isFull = getIsFullLevel(i);
        // At full level there is no further price, so the hidden label keeps its old text.
        if (!isFull) static_cast<s2d::LabelAtlas*>(price)->setString(number(getUserdDiaCount(i)));
        price->setVisible(!isFull);
        full->setVisible(isFull);
        icon->setVisible(!isFull);
    }
}

void WeaponBox::updateAttriBar() {
    for (int i = 0; i < kRowCount; ++i)
        if (auto* bar = static_cast<s2d::ProgressTimer*>(getChildByTag(kBarTag + i)))
            bar->setPercentage(barPercent(config()->getSkillUpgrade(i)));
}

float WeaponBox::barPercent(int level) {
    // Six equal steps of one sixth: level 3 fills half and level 6 the whole bar. Level 0 and
    // values outside 1 to 6 show an empty bar.
    switch (level) {
        case 1:
            return 16.666f;
        case 2:
            return 33.333f;
        case 3:
            return 50.0f;
        case 4:
            return 66.666f;
        case 5:
            return 83.333f;
        case 6:
            return 100.0f;
        default:
            return 0.0f;
    }
}

void WeaponBox::setHighlightRow(int row) {
    // Exactly one background per row is visible. A row number outside the range leaves all rows in
    // their normal look.
    for (int i = 0; i < kRowCount; ++i) {
        if (s2d::Node* lit = getChildByTag(kRowLitTag + i)) lit->setVisible(i == row);
        if (s2d::Node* normal = getChildByTag(kRowNormalTag + i)) normal->setVisible(i != row);
    }
}

// --- prices and texts ---

int WeaponBox::getUserdDiaCount(int i) {
    if (!hasAttribute(i)) return 0;
    int level = config()->getSkillUpgrade(i);
    if (level < 0 || level >= UpgradeInfo::kLevelCount) return 0;
    // The price of the next step is stored with the current level: at level 2 it is the one in
    // levels[2]. The 0 returned above means that no price exists.
    return attributes[i].levels[level].a_level_dimond;
}

bool WeaponBox::getIsFullLevel(int i) {
    // Level 6 and above count as full, matching the bar, which reaches 100 at 6.
    return config()->getSkillUpgrade(i) > 5;
}

std::string WeaponBox::getDiscribeInfo(int i, int level) const {
    // Tested before the range check, so the full level gets its fixed text whatever the size of
    // the level table.
    if (level == kFullLevel) return kFullLevelInfo;
    if (level < 0 || level >= UpgradeInfo::kLevelCount || !hasAttribute(i)) {
        s2d::assertLog(false, "Can't find _level !");
        return std::string();
    }
    return attributes[i].levels[level].a_level_dis;
}

void WeaponBox::addToast(const std::string& text) {
    s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_9.png");
    panel->setPosition(240, 400);
    s2d::Label* label = s2d::Label::create(tr(text), kFont, 22);
    label->setColor(s2d::Color3B(0, 200, 255));
    s2d::Size size = panel->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    // The label is a child of the panel and positioned in its coordinates, so removing the panel
    // removes both.
    panel->addChild(label, 5100);
    addChild(panel, 5099, kToastTag);
    // Each toast goes 0.5 s after it came, however many are shown meanwhile.
    panel->runAction(
        s2d::Sequence::create(s2d::DelayTime::create(kToastSeconds), s2d::RemoveSelf::create()));
}

// --- touches ---

int WeaponBox::rowAt(const s2d::Vec2& point) {
    // The first match wins, so the upper row takes the strip shared by two rows: y = 480 lies in
    // row 0 (478 to 567) and row 1 (392 to 481) and gives 0.
    for (int i = 0; i < kRowCount; ++i) {
        s2d::Rect rect(kRowRectX, kRowRectBottom[i], kRowRectWidth, kRowRectHeight);
        if (rect.containsPoint(point)) return i;
    }
    return -1;
}

bool WeaponBox::onTouchBegan(s2d::Touch*) {
    // Claiming the touch is what brings the matching onTouchEnded; with swallowing switched on, it
    // also keeps the touch from listeners behind this layer.
    return true;
}

void WeaponBox::onTouchEnded(s2d::Touch* touch) {
    // The row is chosen by where the finger lifts, not where it came down. A point outside the
    // rows gives -1, which selectRow ignores.
    selectRow(rowAt(touch->getLocation()));
}

void WeaponBox::selectRow(int row) {
    if (row < 0 || !hasAttribute(row)) return;
    // Row 0 no longer reacts once the tutorial's upgrade is made; the others wait for the
    // tutorial to end.
    if (row == 0 && storedTeachStep() == 1) return;
    if (row > 0 && isTeach) return;
    // Set before updateSkillInfo, which takes the icon and text from this member. A refused row
    // returns earlier and leaves the selection as it was.
    selected = row;
    setHighlightRow(row);
    updateSkillInfo();
}

// --- buttons ---

void WeaponBox::upgradeCallBack(s2d::Ref* item) {
    config()->playButtonSound();
    auto* node = dynamic_cast<s2d::Node*>(item);
    if (!node) return;
    int index = node->getTag();
    switch (index) {
        case 0:
            upgradeCallBack0();
            break;
        case 1:
            upgradeCallBack1();
            break;
        case 2:
            upgradeCallBack2();
            break;
        case 3:
            upgradeCallBack3();
            break;
        case 4:
            upgradeCallBack4();
            break;
        default:
            return;
    }
    // Also runs when the crystals did not suffice, so a press on a button selects its row either
    // way. After a purchase it shows the new level's text, price and bar at once.
    setHighlightRow(index);
    updateSkillInfo();
    updateSkillDiamond();
    updateAttriBar();
}

void WeaponBox::upgradeCallBack0() {
    // Has no tutorial check, unlike the other four, because this is the purchase the tutorial asks
    // for.
    upgradeAttribute(0, "点击了自动维修,游戏中自动回血");
}

void WeaponBox::upgradeCallBack1() {
    // Backs up the disabled button: rows 1 to 4 cannot be bought while this screen was opened in
    // tutorial mode.
    if (isTeach) return;
    upgradeAttribute(1, "点击了合金装甲,玩家生命值增加");
}

void WeaponBox::upgradeCallBack2() {
    if (isTeach) return;
    upgradeAttribute(2, "点击了AT力场,减少必杀的冷却时间");
}

void WeaponBox::upgradeCallBack3() {
    if (isTeach) return;
    upgradeAttribute(3, "点击了必杀攻击,增加必杀攻击时间");
}

void WeaponBox::upgradeCallBack4() {
    if (isTeach) return;
    upgradeAttribute(4, "僚机攻击");
}

void WeaponBox::upgradeAttribute(int index, const char* trace) {
    // The text goes to the debug log only; what the player sees are the toasts below.
    DLog::d(trace);
    if (!hasAttribute(index)) return;
    selected = index;
    int level = config()->getSkillUpgrade(index);
    // Stops before the price lookup, so nothing is charged at full level.
    if (level > 5) {
        addToast(kToastFull);
        return;
    }
    int price = getUserdDiaCount(index);
    // With 120 crystals a price of 100 passes and leaves 20; with 80 the method returns without a
    // toast. The wider type keeps the subtraction from overflowing.
    if (static_cast<long long>(crystals) - price < 0) return;
    // The price was read before the level rises; looked up afterwards, it would be that of the
    // following step.
    config()->updateDiamondCount(-price);
    config()->updateSkillUpgrade(index);
    // Two presses within one frame must not spend the same crystals twice.
    crystals = config()->getDiamondCount();
    addToast(kToastDone);

    // Moves the tutorial on: step 1 is stored and flushed at once, the back menu opens and the
    // upgrade menu closes, so leaving is the next thing to do.
    if (index == 0 && isTeach) {
        s2d::Settings::instance().setInt("weapon_teach", 1);
        s2d::Settings::instance().flush();
        if (backMenu) backMenu->setEnabled(true);
        if (upgradeMenu) upgradeMenu->setEnabled(false);
        if (s2d::Node* arrow = getChildByTag(kTeachArrowTag)) {
            // Moves the arrow next to the back menu, which sits at (70, 750), and turns it half
            // round.
            arrow->setPosition(60, 710);
            arrow->setRotation(arrow->getRotation() - 180);
        }
        if (auto* text = static_cast<s2d::Label*>(getChildByTag(kTeachTextTag)))
            text->setString(tr(kTeachBackText));
    }
}

void WeaponBox::cancelMenuItemCallback(s2d::Ref*) {
    config()->playButtonSound();
    // isTeach is still true after the tutorial purchase, so leaving stores step 2, and the next
    // visit opens without the overlay and with all rows usable.
    if (isTeach) {
        s2d::Settings::instance().setInt("weapon_teach", 2);
        s2d::Settings::instance().flush();
    }
    GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
}
