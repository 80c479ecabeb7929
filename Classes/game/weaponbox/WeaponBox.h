#pragma once
// The weapon box: the upgrade screen. Five rows, one per record of the attribute table in
// table order; row i, upgrade button i and the level key "skill_update_<i>" belong to record
// i. Each row shows its level as a bar and the crystal price of its next level; a button
// raises one level for crystals. The first opening ("weapon_teach" 0) runs a tutorial that
// makes the player raise attribute 0 and then sends them back to the main menu.
// Levels, crystals and the tutorial step live in the settings store; the screen keeps no
// state of its own across openings. Main thread only.
#include <string>
#include <vector>

#include "engine/BasicLayer.h"
#include "game/constants/UpgradeInfo.h"

namespace s2d {
class Label;
class LabelAtlas;
class Menu;
class Sprite;
}  // namespace s2d

class WeaponBox : public BasicLayer {
public:
    // Rows: the attribute count and the centre line of row i (points).
    static constexpr int kRowCount = 5;
    static constexpr float kRowY[kRowCount] = {522, 436, 350, 264, 178};
    // A level runs 0 ... 6; 6 is full.
    static constexpr int kFullLevel = 6;
    // Touch priority of the layer (claims and swallows every touch).
    static constexpr int kTouchPriority = 7;
    // Seconds a toast stays.
    static constexpr float kToastSeconds = 0.5f;

    // Node tags.
    static constexpr int kTitleBandTag = 0;
    static constexpr int kCrystalIconTag = 2;
    static constexpr int kBackItemTag = 10;
    static constexpr int kPriceIconTag = 400;  // + row
    static constexpr int kFullLevelTag = 410;  // + row
    static constexpr int kInfoIconTag = 800;
    static constexpr int kInfoTextTag = 801;
    static constexpr int kPriceLabelTag = 820;  // + row
    static constexpr int kBarTag = 840;         // + row
    static constexpr int kRowNormalTag = 850;   // + row
    static constexpr int kRowLitTag = 860;      // + row
    static constexpr int kInfoPanelTag = 998;
    static constexpr int kToastTag = 1000;
    static constexpr int kTeachDimTag = 10000;
    static constexpr int kTeachArrowTag = 10001;
    static constexpr int kTeachTextTag = 10002;

    // Texts shown by the screen.
    static constexpr const char* kFullLevelInfo = "当前属性已升至满级!";
    static constexpr const char* kToastFull = "已达满级！";
    static constexpr const char* kToastDone = "升级成功！";
    static constexpr const char* kTeachUpgradeText = "升级属性！";
    static constexpr const char* kTeachBackText = "返回主菜单!";

    S2D_CREATE_FUNC(WeaponBox)
    bool init() override;
    const char* className() const override { return "WeaponBox"; }

    // True when the screen opened with "weapon_teach" 0 (the tutorial runs).
    virtual bool getIsTeach() const { return isTeach; }
    virtual void setIsTeach(bool teach) { isTeach = teach; }

    // Slides the info panel in again once the screen has finished entering.
    void onEnterTransitionDidFinish() override;
    // Per frame: the crystal total, the price column and the bars.
    void update(float dt) override;

    // The layer claims every touch; the end point selects a row.
    bool onTouchBegan(s2d::Touch* touch) override;
    void onTouchEnded(s2d::Touch* touch) override;

    // The handler of the five upgrade buttons: the item's tag is the attribute index.
    void upgradeCallBack(s2d::Ref* item);
    // The upgrade step of attribute 0 ... 4 (0 is the tutorial's upgrade).
    void upgradeCallBack0();
    void upgradeCallBack1();
    void upgradeCallBack2();
    void upgradeCallBack3();
    void upgradeCallBack4();
    // The back button: ends the tutorial when it runs, then the main menu.
    void cancelMenuItemCallback(s2d::Ref* item);

    // Crystals for attribute i's next level: the price of entry L at level L <= 5; 0 at full
    // level or for an attribute the table does not have.
    int getUserdDiaCount(int i);
    // True when attribute i's level is above 5.
    bool getIsFullLevel(int i);
    // The info text of attribute i at level L: entry L's description for L 0 ... 5, the
    // full-level text for 6, else empty (reported).
    std::string getDiscribeInfo(int i, int level) const;
    // Shows `text` on a panel in the middle of the screen for kToastSeconds.
    void addToast(const std::string& text);

    // Highlights row K (the others show their normal background).
    void setHightLight0() { setHighlightRow(0); }
    void setHightLight1() { setHighlightRow(1); }
    void setHightLight2() { setHighlightRow(2); }
    void setHightLight3() { setHighlightRow(3); }
    void setHightLight4() { setHighlightRow(4); }
    // Info panel of the selected attribute (icon and text slide in).
    void updateSkillInfo();
    // Price label or full-level picture of every row.
    void updateSkillDiamond();
    // Bar filling of every row from its level.
    void updateAttriBar();

    // Percent of the bar for a level (0 for level 0 and any value outside 1 ... 6).
    static float barPercent(int level);
    // The row (0 ... 4) whose rectangle holds `point`, or -1.
    static int rowAt(const s2d::Vec2& point);

    int getSelected() const { return selected; }
    int getCrystals() const { return crystals; }
    s2d::Menu* getUpgradeMenu() const { return upgradeMenu; }
    s2d::Menu* getBackMenu() const { return backMenu; }

private:
    // The upgrade step shared by the five attributes; `trace` is its diagnostic line.
    void upgradeAttribute(int index, const char* trace);
    void setHighlightRow(int row);
    // Selects row `row` by touch, as the tutorial allows.
    void selectRow(int row);
    bool hasAttribute(int i) const { return i >= 0 && i < static_cast<int>(attributes.size()); }
    void buildFrame();
    void buildRows();
    void buildUpgradeMenu();
    void buildBackMenu();
    void buildBars();
    void addTeachOverlay();
    // The info icon of `selected` sliding in from the left.
    void addInfoIcon();
    void slideInfoText();

    bool isTeach = false;
    s2d::Menu* backMenu = nullptr;  // child
    int selected = 0;
    s2d::LabelAtlas* crystalLabel = nullptr;  // child
    int crystals = 0;
    int teachStep = 0;
    s2d::Menu* upgradeMenu = nullptr;  // child
    std::vector<UpgradeInfo> attributes;
};
