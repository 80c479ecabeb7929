#pragma once
// Particle effects from particle property lists (the keys particle designers write):
// gravity mode (gravity, speed, radial and tangential acceleration) and radial mode (radius
// from start to end, rotation per second), colours, sizes and spins from start to finish
// with variances, life, emission rate, additive blending, a duration (-1: forever) and
// removal of the node once the effect has finished. Particles advance once per logic step;
// their randomness comes from a stream of the system's own, so effects never disturb the
// game's random sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "scene2d/assets/Texture.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

class PlistValue;

// Free: particles stay where they were emitted when the emitter moves (trails).
// Relative / Grouped: they move with the emitter.
enum class ParticlePositionType { Free, Relative, Grouped };

class ParticleSystem : public Node {
public:
    // Null when the file cannot be read or is not a particle description.
    static ParticleSystem* create(const std::string& plistFile);
    using Node::init;  // the plain init() stays callable
    bool init(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& folder);
    const char* className() const override { return "ParticleSystem"; }

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    // Seconds; -1 emits forever.
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    int getTotalParticles() const { return maxParticles_; }
    void setTotalParticles(int n);
    void setPositionType(ParticlePositionType t) { positionType_ = t; }
    ParticlePositionType getPositionType() const { return positionType_; }
    BlendMode getBlendMode() const { return blend_; }
    void setBlendAdditive(bool on) { blend_ = on ? BlendMode::Additive : BlendMode::Alpha; }

    // Stops emitting; live particles fade out as usual.
    void stopSystem();
    // Starts again from the beginning, dropping live particles.
    void resetSystem();
    // Still emitting.
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const std::string& getFileName() const { return file_; }
    // The file's picture, or a soft dot when it has none that loads.
    Texture2D* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) override;
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override;

private:
    struct Particle {
        Vec2 pos, origin, dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        float color[4] = {1, 1, 1, 1}, deltaColor[4] = {0, 0, 0, 0};
        float life = 0;
    };
    void emitOne();
    float rnd();  // in [-1, 1)

    std::string file_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;  // reused between frames
    int maxParticles_ = 0;
    int emitterMode_ = 0;  // 0 gravity, 1 radial
    float duration_ = -1, elapsed_ = 0, emitCounter_ = 0, emissionRate_ = 0;
    float angle_ = 90, angleVar_ = 0, speed_ = 0, speedVar_ = 0;
    Vec2 gravity_, sourcePos_, sourceVar_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangAccel_ = 0, tangAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    float startColor_[4] = {1, 1, 1, 1}, startColorVar_[4] = {0, 0, 0, 0};
    float endColor_[4] = {1, 1, 1, 0}, endColorVar_[4] = {0, 0, 0, 0};
    BlendMode blend_ = BlendMode::Alpha;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    bool active_ = true;
    bool autoRemove_ = false;
    uint64_t rng_ = 0x2545F4914F6CDD1Dull;
};

}  // namespace s2d
