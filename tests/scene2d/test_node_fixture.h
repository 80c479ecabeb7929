#pragma once
// Shared by the engine-core tests: a fixture that starts every test from a clean director,
// and a renderer that keeps what was drawn.
#include <gtest/gtest.h>

#include <vector>

#include "scene2d/backend/Backend.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Director.h"

namespace s2dtest {

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::Director::getInstance()->reset();
        s2d::clearAssertionMessages();
    }
    void TearDown() override { s2d::Director::getInstance()->reset(); }

    static s2d::Director* director() { return s2d::Director::getInstance(); }
    // A running scene to hang nodes on (the director enters it at once).
    s2d::Scene* runScene() {
        s2d::Scene* scene = s2d::Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) s2d::Director::getInstance()->step();
    }
};

struct DrawCall {
    s2d::TextureId texture;
    std::vector<s2d::Vertex> vertices;
    s2d::BlendMode blend;
};

class RecordingRenderer : public s2d::Renderer {
public:
    s2d::TextureId createTexture(const s2d::ImageData&) override { return next_++; }
    void destroyTexture(s2d::TextureId) override {}
    void beginFrame(const s2d::Rect& viewport, const s2d::Size& design) override {
        calls.clear();
        this->viewport = viewport;
        this->design = design;
        ++frames;
    }
    void drawTriangles(s2d::TextureId texture, const s2d::Vertex* v, std::size_t count,
                       s2d::BlendMode blend) override {
        calls.push_back({texture, std::vector<s2d::Vertex>(v, v + count), blend});
    }
    void endFrame() override { ++ended; }

    std::vector<DrawCall> calls;
    s2d::Rect viewport;
    s2d::Size design;
    int frames = 0, ended = 0;

private:
    s2d::TextureId next_ = 100;
};

}  // namespace s2dtest
