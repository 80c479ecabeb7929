#pragma once
// The shared view and counting of the two loading screens: while a fixed list of pictures and
// skeletal animations loads in the background, an animation plays, a bar fills from the left
// and a number with a percent sign shows how far it got. Every request reports exactly one
// completion, also for a file that cannot be read, so the screen always finishes; after the
// last one the bar is full, the number reads "100%" and goWelcome() asks for the next scene.
//
// Our caches deliver every completion within the step of the requests, which would leave the
// screen unseen; so completions are counted as they arrive and the view takes one of them
// every kStepsPerCompletion logic steps (main thread, frames of 1/60 s). The pictures are
// decoded ahead on the worker threads from the screen's first step, and the requests are
// issued a few at a time, kRequestsAhead ahead of the view: each arrives steps before the view
// takes it, and no frame waits for all the decodes or reads every animation file at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/BasicLayer.h"

class LoadingLayerBase : public BasicLayer {
public:
    // Tags of the view.
    static constexpr int kTagBar = 1;
    static constexpr int kTagNumber = 2;
    static constexpr int kTagPercent = 3;
    static constexpr int kTagAnimation = 10;
    // Logic steps between two completions taken by the view.
    static constexpr int kStepsPerCompletion = 3;
    // Requests issued beyond the completions the view has taken.
    static constexpr int kRequestsAhead = 3;

    ~LoadingLayerBase() override;
    // Builds the view, then issues every request of asyncImage(). Missing pictures of the view
    // show as placeholders.
    bool init() override;
    const char* className() const override { return "LoadingLayerBase"; }

    // A loader that is being replaced takes no more completions (and requests no scene).
    void onExitTransitionDidStart() override;

    // One texture request through the texture cache; counts one more request.
    void addImage(const std::string& path);
    // One skeletal-animation request (the description and the pictures it names); counts one
    // more request.
    void addArmature(const std::string& path);
    // Requests issued to the caches so far.
    int getIssuedCount() const { return static_cast<int>(issued_); }
    // One completion, success or not: advances the bar by 100 / totalCount per cent; the last
    // one fills it and calls goWelcome().
    void loadCallBack();
    // Requests the next scene.
    virtual void goWelcome() = 0;

    int getLoadedCount() const { return loadedCount; }
    int getTotalCount() const { return totalCount; }
    // Completions reported by the caches so far (the view may not have taken them all yet).
    int getArrivedCount() const { return arrivedCount_; }

protected:
    // Issues the screen's requests in order (addImage / addArmature).
    virtual void asyncImage() = 0;

private:
    struct Request {
        bool armature;
        std::string path;
    };
    // Issues the requests not issued yet, up to `count` in all.
    void issueRequests(std::size_t count);
    // The pictures the requests decode: an animation "dir/name.ExportJson" has its sheet in
    // "dir/name0.png" (those that exist).
    std::vector<std::string> requestPictures() const;
    // A completion reported by a cache.
    void completionArrived();
    // Puts the percent sign against the right edge of `digits` glyphs of the number.
    void placePercentSign(int digits);

    int loadedCount = 0;
    int totalCount = 0;
    s2d::Size numberSize;
    int arrivedCount_ = 0;
    int stepsWaited_ = 0;
    std::vector<Request> requests_;
    std::size_t issued_ = 0;
    bool decodingAhead_ = false;
    // Cleared when the layer goes: completions that arrive later find it gone and do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
