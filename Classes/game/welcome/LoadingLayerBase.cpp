/*
 * Builds the loading view, queues a list of requests and paces how their completions reach the
 * screen. init() lets the subclass's asyncImage() fill requests_, issues the first few and
 * schedules a step function. The caches' callbacks only raise arrivedCount_; the step function
 * later takes one completion at a time through loadCallBack(), which moves the bar and the number
 * and calls goWelcome() after the last. Issuing therefore runs ahead of loadedCount by at most
 * kRequestsAhead.
 */
#include "game/welcome/LoadingLayerBase.h"

#include <cstdio>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Sprite.h"

namespace {
constexpr const char* kBarBackground = "ui/loading/lodingbg.png";
constexpr const char* kBarPicture = "ui/loading/longding.png";
constexpr const char* kDigits = "ui/images/shuzi04.png";
constexpr int kDigitWidth = 17;
constexpr int kDigitHeight = 30;
constexpr const char* kPercentPicture = "ui/images/pic_baifenbi.png";
constexpr const char* kAnimationImage = "ui/loading/loading000.png";
constexpr const char* kAnimationSheet = "ui/loading/loading000.plist";
constexpr const char* kAnimationFile = "ui/loading/loading00.ExportJson";
constexpr const char* kAnimationName = "loading00";
}  // namespace

LoadingLayerBase::~LoadingLayerBase() {
    *alive_ = false;
}

bool LoadingLayerBase::init() {
    if (!BasicLayer::init()) return false;
    const s2d::Size win = getWinSize();
    const s2d::Vec2 barPos(win.width / 2 + 140, win.height / 2 - 88);

    // Missing bar pictures show as placeholders: the screen still counts and moves on.
    s2d::Sprite* barBackground = s2d::Sprite::create(kBarBackground);
    s2d::ProgressTimer* bar = s2d::ProgressTimer::create(s2d::Sprite::create(kBarPicture));
    if (!barBackground || !bar) return false;
    barBackground->setPosition(barPos);
    addChild(barBackground, 1);
    bar->setType(s2d::ProgressType::Bar);
    // With the midpoint at the left edge and a change rate of 1 across and 0 upward, the
    // percentage changes the visible width only and the bar keeps its full height.
    bar->setMidpoint(s2d::Vec2(0, 0.5f));
    bar->setBarChangeRate(s2d::Vec2(1, 0));
    bar->setPercentage(0);
    bar->setPosition(barPos);
    addChild(bar, 2, kTagBar);

    s2d::LabelAtlas* number = s2d::LabelAtlas::create("0", kDigits, kDigitWidth, kDigitHeight, '0');
    if (number) {
        number->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        number->setPosition(220, 405);
        addChild(number, 3, kTagNumber);
        numberSize = number->getContentSize();
    }
    s2d::Sprite* percent = s2d::Sprite::create(kPercentPicture);
    if (percent) {
        percent->setAnchorPoint(s2d::Vec2(0, 0.5f));
        addChild(percent, 3, kTagPercent);
        placePercentSign(1);
    }

    // The animation is created by name, so its description has to be registered first. If creation
    // still gives null, the screen runs without it.
    s2d::ArmatureDataManager::instance().addArmatureFileInfo(kAnimationImage, kAnimationSheet,
                                                             kAnimationFile);
    if (s2d::Armature* animation = s2d::Armature::create(kAnimationName)) {
        animation->getAnimation()->playByIndex(0);
        animation->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        animation->setPosition(240, 400);
        addChild(animation, 2, kTagAnimation);
    }

    loadedCount = 0;
    totalCount = 0;
    // Must follow the zeroing, since each queued request raises totalCount. The list needs at
    // least one entry: the step function calls loadCallBack() only after an arrival, and
    // goWelcome() is reached from there.
    asyncImage();
    issueRequests(kRequestsAhead);
    schedule(
        [this](float) {
            // From the first step: the screen that led here set what it decodes ahead.
            if (!decodingAhead_) {
                decodingAhead_ = true;
                // Requests below issued_ are already with the caches, so only the rest is
                // prefetched: of nine requests with three issued by init(), indexes 3 to 8.
                s2d::TextureCache::instance().prefetchAlso(requestPictures());
            }
            // The argument is a running total, not an increment: with two completions taken it is
            // 5, so requests 0 to 4 are out.
            issueRequests(static_cast<std::size_t>(loadedCount + kRequestsAhead));
            // The wait advances only while a completion is pending, because the first test
            // short-circuits. With kStepsPerCompletion 3, two such steps return and the third
            // takes one completion.
            if (loadedCount >= arrivedCount_ || ++stepsWaited_ < kStepsPerCompletion) return;
            stepsWaited_ = 0;
            loadCallBack();
        },
        "takeCompletion");
    return true;
}

void LoadingLayerBase::onExitTransitionDidStart() {
    unschedule("takeCompletion");
    BasicLayer::onExitTransitionDidStart();
}

void LoadingLayerBase::addImage(const std::string& path) {
    ++totalCount;
    requests_.push_back(Request{false, path});
}

void LoadingLayerBase::addArmature(const std::string& path) {
    ++totalCount;
    requests_.push_back(Request{true, path});
}

void LoadingLayerBase::issueRequests(std::size_t count) {
    for (; issued_ < count && issued_ < requests_.size(); ++issued_) {
        const Request& r = requests_[issued_];
        // The callback holds the flag weakly and tests it before touching the layer: once the
        // layer is destroyed the lock fails and `this` is not used.
        std::weak_ptr<bool> alive = alive_;
        if (r.armature) {
            s2d::ArmatureDataManager::instance().addArmatureFileInfoAsync(
                r.path, [this, alive](bool) {
                    if (auto a = alive.lock(); a && *a) completionArrived();
                });
        } else {
            s2d::TextureCache::instance().addImageAsync(r.path, [this, alive](s2d::Texture2D*) {
                if (auto a = alive.lock(); a && *a) completionArrived();
            });
        }
    }
}

std::vector<std::string> LoadingLayerBase::requestPictures() const {
    static const std::string kSuffix = ".ExportJson";
    std::vector<std::string> out;
    for (std::size_t i = issued_; i < requests_.size(); ++i) {
        const Request& r = requests_[i];
        if (!r.armature) {
            out.push_back(r.path);
            continue;
        }
        // The length test comes first because a path shorter than the suffix would make the
        // unsigned subtraction wrap around.
        if (r.path.size() <= kSuffix.size() ||
            r.path.compare(r.path.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        // For example "shandian_01.ExportJson" gives "shandian_010.png".
        const std::string sheet = r.path.substr(0, r.path.size() - kSuffix.size()) + "0.png";
        if (s2d::FileUtils::instance().isFileExist(sheet)) out.push_back(sheet);
    }
    return out;
}

// Only counts, because a cache may report while issueRequests() is still looping; moving the view
// here could ask for the next scene in the middle of that loop.
void LoadingLayerBase::completionArrived() {
    ++arrivedCount_;
}

void LoadingLayerBase::placePercentSign(int digits) {
    s2d::Node* number = getChildByTag(kTagNumber);
    s2d::Node* percent = getChildByTag(kTagPercent);
    if (!number || !percent) return;
    // The number is centred on its position; its glyphs start at its left edge.
    const float left = number->getPositionX() - numberSize.width / 2;
    // For a two-digit text 34 wide centred on 220, left is 203 and the sign goes to 237.
    percent->setPosition(left + static_cast<float>(digits * kDigitWidth), number->getPositionY());
}

void LoadingLayerBase::loadCallBack() {
    ++loadedCount;
    auto* bar = static_cast<s2d::ProgressTimer*>(getChildByTag(kTagBar));
    auto* number = static_cast<s2d::LabelAtlas*>(getChildByTag(kTagNumber));
    // The bar is used unchecked because init() fails without it. Nine requests add about 11.11
    // each, shown truncated as 11, 22, 33; rounding can leave the sum just off 100, so the last
    // completion sets exact values.
    const float p = static_cast<float>(bar->getPercentage() + 100.0 / totalCount);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
    if (number) {
        number->setString(text);
        numberSize = number->getContentSize();
        placePercentSign(static_cast<int>(number->getString().size()));
    }
    bar->setPercentage(p);
    if (loadedCount >= totalCount) {
        if (number) {
            // The digit strip has no percent glyph: the sign picture stands right of "100".
            number->setString("100%");
            numberSize = number->getContentSize();
            placePercentSign(3);
        }
        bar->setPercentage(100);
        unschedule("takeCompletion");
        goWelcome();
    }
}
