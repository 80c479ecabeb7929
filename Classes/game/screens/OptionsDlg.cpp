/*
 * Builds the option rows and runs the dialog that shows and steps them. optionRows describes each
 * option by functions that read, store and format its value, so the dialog needs no case per
 * option. onInitDialog keeps the rows that apply and creates their widgets, tagged by row index.
 * From then on the arrow buttons and the left and right keys all go through stepRow, which stores
 * the new value and has showValue read it back. The dialog keeps no copy of a value.
 */
#include "game/screens/OptionsDlg.h"

#include <algorithm>

#include "game/constants/Config.h"
#include "game/constants/GameOptions.h"
#include "game/constants/Language.h"
#include "game/screens/ScreenWidgets.h"
#include "platform/HostBridge.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/MenuItemImage.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"

namespace {

constexpr const char* kFont = "Arial-BoldMT";
constexpr const char* kOff = "关";
constexpr const char* kOn = "开";

// The layout: the panel, the title, the first row's centre line and the close button.
const s2d::Vec2 kPanel(240, 400);
constexpr float kTitleY = 552;
constexpr float kFirstRowY = 484;
constexpr float kRowSpacing = 66;
constexpr float kCloseY = 256;
constexpr float kCaptionX = 62;
constexpr float kLessX = 222, kValueX = 312, kMoreX = 402;
// A level's bar, narrowed to leave room for its number on the right.
constexpr float kBarX = 290, kBarScale = 0.8f, kLevelX = 360;
constexpr float kArrowScale = 0.6f;

std::string levelText(int level) {
    return level == 0 ? tr(kOff) : std::to_string(level);
}

std::string onOffText(int value) {
    return tr(value != 0 ? kOn : kOff);
}

}  // namespace

std::vector<OptionRow> optionRows() {
    std::vector<OptionRow> rows;

    // A volume: its levels 0 (off) ... kVolumeLevels on a bar.
    auto volume = [&rows](const char* caption, int (*value)(), void (*apply)(int)) {
        OptionRow row;
        row.caption = caption;
        // Level 0 is a value too, so ten levels would make eleven values.
        row.count = options::kVolumeLevels + 1;
        row.value = value;
        row.apply = apply;
        row.text = levelText;
        row.bar = true;
        rows.push_back(row);
    };
    volume("音乐音量", options::musicLevel, options::setMusicLevel);
    volume("音效音量", options::effectLevel, options::setEffectLevel);

    OptionRow fullScreen;
    fullScreen.caption = "全屏显示";
    fullScreen.shown = hostOffersFullScreen;
    fullScreen.count = 2;
    fullScreen.value = [] { return options::fullScreen() ? 1 : 0; };
    fullScreen.apply = [](int v) { options::setFullScreen(v == 1); };
    fullScreen.text = onOffText;
    rows.push_back(fullScreen);

    // Each language by its own name; shown from the next screen on.
    const std::vector<std::string> languages = Language::instance().available();
    OptionRow language;
    language.caption = "语言";
    // The lambdas hold their own copies of the list, since they outlive this function. With a
    // single language there is nothing to choose, and the row is left out.
    language.shown = [languages] { return languages.size() > 1; };
    language.count = static_cast<int>(languages.size());
    language.value = [languages] {
        const auto at =
            std::find(languages.begin(), languages.end(), Language::instance().chosen());
        return at == languages.end() ? 0 : static_cast<int>(at - languages.begin());
    };
    language.apply = [languages](int v) {
        Language::instance().choose(languages[static_cast<std::size_t>(v)]);
    };
    language.text = [languages](int v) {
        return Language::instance().nameOf(languages[static_cast<std::size_t>(v)]);
    };
    rows.push_back(language);

    return rows;
}

void OptionsDlg::onInitDialog() {
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/choose/ui_pass.plist");
    // Rows are filtered once, here. The indices in tags and button lambdas count the rows kept, so
    // rows_ must not change after the widgets are made.
    for (OptionRow& row : optionRows())
        if (!row.shown || row.shown()) rows_.push_back(std::move(row));

    if (s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_6.png")) {
        panel->setPosition(kPanel);
        addChild(panel);
    }
    if (s2d::Label* title = s2d::Label::create(tr(kTitle), kFont, 28)) {
        title->setPosition(240, kTitleY);
        addChild(title, 1, kTitleTag);
    }
    // Four rows and more close up to stay above the close button.
    const float spacing = rows_.size() > 3
                              ? (kFirstRowY - kCloseY - 50) / static_cast<float>(rows_.size() - 1)
                              : kRowSpacing;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int index = static_cast<int>(i);
        const OptionRow& row = rows_[i];
        // Three rows at 66 points end at y 352. Four share the 178 points from 484 down to 306,
        // about 59.3 apart, which leaves the last row 50 points above the close button.
        const float y = kFirstRowY - spacing * static_cast<float>(i);
        if (s2d::Label* caption = s2d::Label::create(tr(row.caption), kFont, 22)) {
            caption->setAnchorPoint(s2d::Vec2(0, 0.5f));
            caption->setPosition(kCaptionX, y);
            addChild(caption, 1);
        }
        if (row.bar) {
            if (s2d::Sprite* back = s2d::Sprite::createWithSpriteFrameName("pic_a_bar_bg.png")) {
                back->setPosition(kBarX, y);
                back->setScaleX(kBarScale);
                addChild(back, 1);
            }
            // A midpoint on the left edge and change along x only make the bar fill from left to
            // right.
            if (s2d::ProgressTimer* bar = s2d::ProgressTimer::create(
                    s2d::Sprite::createWithSpriteFrameName("pic_a_bar.png"))) {
                bar->setType(s2d::ProgressType::Bar);
                bar->setMidpoint(s2d::Vec2(0, 0.5f));
                bar->setBarChangeRate(s2d::Vec2(1, 0));
                bar->setPosition(kBarX, y);
                bar->setScaleX(kBarScale);
                addChild(bar, 2, kBarTag + index);
            }
        }
        if (s2d::Label* value = s2d::Label::create("", kFont, row.bar ? 20 : 22)) {
            value->setPosition(row.bar ? kLevelX : kValueX, y);
            addChild(value, 3, kValueTag + index);
        }
        s2d::MenuItemSprite* less = screens::frameButton(
            "btn_arrow_n.png", "btn_arrow_s.png", [this, index](s2d::Ref*) { stepRow(index, -1); });
        s2d::MenuItemSprite* more = screens::flippedFrameButton(
            "btn_arrow_n.png", "btn_arrow_s.png", [this, index](s2d::Ref*) { stepRow(index, +1); });
        if (less) {
            less->setTag(kLessTag + index);
            less->setScale(kArrowScale);
            less->setPosition(kLessX, y);
            pushMenu(less);
        }
        if (more) {
            more->setTag(kMoreTag + index);
            more->setScale(kArrowScale);
            more->setPosition(kMoreX, y);
            more->setPreferredFocus(index == 0);
            pushMenu(more);
        }
        // Comes after the label and the bar are added, because showValue finds them by tag.
        showValue(index);
    }
    if (s2d::MenuItemImage* close =
            s2d::MenuItemImage::create("ui/images/cancel_n.png", "ui/images/cancel_s.png",
                                       [this](s2d::Ref*) { closeCallback(); })) {
        close->setTag(kCloseTag);
        close->setBackItem(true);
        close->setPosition(240, kCloseY);
        pushMenu(close);
    }
    setColor(s2d::Color3B(0, 0, 0));
    setOpacity(128);
    setKeypadEnabled(true);
}

// Turns the focused item's tag back into a row: with 4 rows, tag 202 is the ">" of row 2, while
// 204 belongs to no row. Returning false reports the key as not used, as for up, down and the
// close button.
bool OptionsDlg::keyDirectionClicked(s2d::KeyDirection direction) {
    if (direction != s2d::KeyDirection::Left && direction != s2d::KeyDirection::Right) return false;
    s2d::FocusNavigator& focus = s2d::Director::getInstance()->getKeypadDispatcher()->focus();
    const s2d::MenuItem* on = focus.current();
    const int rows = static_cast<int>(rows_.size());
    const int tag = on ? on->getTag() : -1;
    int row = -1;
    if (tag >= kLessTag && tag < kLessTag + rows) row = tag - kLessTag;
    if (tag >= kMoreTag && tag < kMoreTag + rows) row = tag - kMoreTag;
    // Another menu may use the same tags, so the item must also be a child of this dialog's own
    // menu. With nothing focused the row stays -1, and the test ends before the null item is used.
    if (row < 0 || !getMenu() || on->getParent() != getMenu()) return false;
    const bool more = direction == s2d::KeyDirection::Right;
    stepRow(row, more ? +1 : -1);
    if (auto* arrow = dynamic_cast<s2d::MenuItem*>(
            getMenu()->getChildByTag((more ? kMoreTag : kLessTag) + row)))
        focus.setFocus(arrow);
    return true;
}

void OptionsDlg::showValue(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    const OptionRow& row = rows_[static_cast<std::size_t>(index)];
    // The upper bound is held at 0 or more even for a count of 0, as std::clamp must not be given
    // a reversed range.
    const int value = std::clamp(row.value ? row.value() : 0, 0, std::max(0, row.count - 1));
    if (auto* label = dynamic_cast<s2d::Label*>(getChildByTag(kValueTag + index)))
        label->setString(row.text ? row.text(value) : std::to_string(value));
    // Choice rows have no bar, so the lookup gives null and is skipped. With a count of 11, value
    // 3 fills 30 percent; a count of 1 would divide by zero and gives 0 instead.
    if (auto* bar = dynamic_cast<s2d::ProgressTimer*>(getChildByTag(kBarTag + index)))
        bar->setPercentage(row.count > 1 ? 100.0f * static_cast<float>(value) /
                                               static_cast<float>(row.count - 1)
                                         : 0.0f);
}

void OptionsDlg::stepRow(int index, int delta) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    const OptionRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.count < 1) return;
    const int now = row.value ? row.value() : 0;
    int next = now + delta;
    // A bar stops at its ends. A choice wraps: with a count of 3, stepping back from 0 gives -1,
    // and since % keeps the sign in C++, adding the count before the second % turns it into 2.
    if (row.bar)
        next = std::clamp(next, 0, row.count - 1);
    else
        next = ((next % row.count) + row.count) % row.count;
    // At the end of a bar next equals now, so nothing is stored again.
    if (next != now && row.apply) row.apply(next);
    showValue(index);
    // After the change: a new effects level is heard at once.
    Config::sharedConfig()->playButtonSound();
}

void OptionsDlg::closeCallback() {
    Config::sharedConfig()->playButtonSound();
    // Taken out of the member first, so the opener is told once even if this runs again, and
    // cleared because a moved-from std::function is not guaranteed to be empty.
    std::function<void()> onClose = std::move(onClose_);
    onClose_ = nullptr;
    // Called from inside the dialog's own touch handling: it stays alive until the step ends.
    retain();
    autorelease();
    // Removed before the callback, so the opener runs with the dialog already gone from its
    // parent.
    removeFromParentAndCleanup(true);
    if (onClose) onClose();
}
