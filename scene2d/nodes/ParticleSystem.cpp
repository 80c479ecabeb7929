/*
 * Loads a particle effect from a property list, simulates it and draws it as one batch of textured
 * quads. Parsed files and the names of found pictures are kept in process-wide maps, failures
 * included, so a repeated effect is not parsed again. Initialising turns the dictionary into base
 * values with variances, sets up the system's own random stream from a shared counter and picks a
 * texture. After that, update emits, moves and drops particles, and draw reads the survivors
 * without changing them. Positions stay in the node's space; a free particle also carries the
 * world position of its emission.
 */
#include "scene2d/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/runtime/Director.h"

namespace s2d {
namespace {
constexpr int kMaxParticlesCap = 5000;  // a hostile file cannot ask for millions

// A soft white dot, for particle files whose picture is missing.
// 32 x 32, white, its alpha falling off from the centre.
bool softDotImage(ImageData& img) {
    img.width = img.height = 32;
    img.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Samples at pixel centres: pixel 15 gives -1/32 and pixel 0 gives -31/32. The corners
            // lie further out than 1, where the max holds `a` at 0; a negative value would turn
            // positive again when squared below.
            float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
            float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &img.rgba[(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * a * 255);
        }
    return true;
}

Texture2D* softDot() {
    return Texture2D::shared("<particle dot>", softDotImage);
}

uint64_t g_systems = 0;
uint64_t g_systemsGeneration = 0;  // the seed generation g_systems counts in

// Parsed particle files, each read once per process: a battle makes a system for every hit,
// and reading and parsing the file each time cost more than the system itself. Keyed by the
// name together with where names are looked up (the search roots and the variant folder), so
// that another folder's file of the same name is read on its own.
std::map<std::string, PlistValue>& parsedFiles() {
    static std::map<std::string, PlistValue> files;
    return files;
}

std::string parsedFileKey(const std::string& name) {
    const FileUtils& files = FileUtils::instance();
    std::string key = files.variant();
    for (const std::string& root : files.searchPaths()) {
        key += '\n';
        key += root;
    }
    key += '\0';
    key += name;
    return key;
}

// Where each particle picture was found, keyed as the files above together with the decoder
// that tried; empty when it was found nowhere. A battle makes a system for every hit: a picture
// that is missing (or does not decode) is looked for once, not again for every system.
std::map<std::string, std::string>& pictureNames() {
    static std::map<std::string, std::string> names;
    return names;
}

// The file's picture `name`, beside the file (in `folder`) or else as named; null when neither
// loads.
Texture2D* particlePicture(const std::string& folder, const std::string& name) {
    if (name.empty()) return nullptr;
    // Folder and name are joined by a zero byte because the split matters: "fx/" with "a.png"
    // falls back to "a.png", while no folder with "fx/a.png" does not, although both try the same
    // path first.
    const std::string key = parsedFileKey(folder + '\0' + name) + '\0' +
                            std::to_string(reinterpret_cast<uintptr_t>(backend().images.get()));
    auto found = pictureNames().find(key);
    if (found != pictureNames().end()) {
        if (found->second.empty()) return nullptr;
        // The map keeps a name and no pointer, so it neither holds a texture alive nor points at
        // one already freed.
        Texture2D* t = TextureCache::instance().addImage(found->second);
        if (!t) found->second.clear();  // gone since: not looked for again either
        return t;
    }
    std::string loaded;
    Texture2D* t = nullptr;
    for (const std::string& candidate : {folder + name, name}) {
        if (!FileUtils::isSafeName(candidate)) continue;
        if ((t = TextureCache::instance().addImage(candidate))) {
            loaded = candidate;
            break;
        }
    }
    pictureNames().emplace(key, loaded);
    return t;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

bool ParticleSystem::init(const std::string& plistFile) {
    const std::string key = parsedFileKey(plistFile);
    auto found = parsedFiles().find(key);
    if (found == parsedFiles().end()) {
        // A file that cannot be read or parsed is remembered as such (not a dictionary).
        PlistValue dict;
        std::string text, error;
        if (!FileUtils::instance().getStringFromFile(plistFile, text)) {
            logOnce("particle:" + plistFile, "particle file " + plistFile + " cannot be read");
        } else if (!PlistValue::parse(text, dict, &error) || !dict.isDict()) {
            logOnce("particle:" + plistFile,
                    "particle file " + plistFile + " is malformed: " + error);
            dict = PlistValue();
        }
        found = parsedFiles().emplace(key, std::move(dict)).first;
    }
    const PlistValue& dict = found->second;
    if (!dict.isDict()) return false;
    file_ = plistFile;
    // The folder keeps its final slash so that a picture name can be appended directly:
    // "fx/hit.plist" gives "fx/", and "hit.plist" gives an empty folder.
    const size_t slash = plistFile.find_last_of('/');
    return initWithDictionary(dict,
                              slash == std::string::npos ? "" : plistFile.substr(0, slash + 1));
}

// Can be called without init, in which case file_ stays empty. Returns false when the value is no
// dictionary or the particle limit comes out as 0; in the second case a system number has already
// been used up.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& folder) {
    if (!d.isDict()) return false;
    // Systems are numbered from the last seeding on, so each seeded game numbers them alike.
    if (g_systemsGeneration != getRandomSeedGeneration()) {
        g_systemsGeneration = getRandomSeedGeneration();
        g_systems = 0;
    }
    // The multiplier is odd, so different counts give different 64-bit products and the systems
    // start from different states. The member's initial value is the same in each new object, so
    // the count alone decides the stream.
    rng_ ^= (++g_systems) * 0x9E3779B97F4A7C15ull;
    setTotalParticles(d.getInt("maxParticles", 0));
    if (maxParticles_ <= 0) return false;
    duration_ = static_cast<float>(d.getDouble("duration", -1));
    // 0 selects gravity mode; emitOne and update treat any other value as radial mode.
    emitterMode_ = d.getInt("emitterType", 0);
    angle_ = static_cast<float>(d.getDouble("angle", 90));
    angleVar_ = static_cast<float>(d.getDouble("angleVariance", 0));
    speed_ = static_cast<float>(d.getDouble("speed", 0));
    speedVar_ = static_cast<float>(d.getDouble("speedVariance", 0));
    gravity_ = {static_cast<float>(d.getDouble("gravityx", 0)),
                static_cast<float>(d.getDouble("gravityy", 0))};
    sourcePos_ = {static_cast<float>(d.getDouble("sourcePositionx", 0)),
                  static_cast<float>(d.getDouble("sourcePositiony", 0))};
    sourceVar_ = {static_cast<float>(d.getDouble("sourcePositionVariancex", 0)),
                  static_cast<float>(d.getDouble("sourcePositionVariancey", 0))};
    radialAccel_ = static_cast<float>(d.getDouble("radialAcceleration", 0));
    radialAccelVar_ = static_cast<float>(d.getDouble("radialAccelVariance", 0));
    tangAccel_ = static_cast<float>(d.getDouble("tangentialAcceleration", 0));
    tangAccelVar_ = static_cast<float>(d.getDouble("tangentialAccelVariance", 0));
    startRadius_ = static_cast<float>(d.getDouble("maxRadius", 0));
    startRadiusVar_ = static_cast<float>(d.getDouble("maxRadiusVariance", 0));
    endRadius_ = static_cast<float>(d.getDouble("minRadius", 0));
    endRadiusVar_ = static_cast<float>(d.getDouble("minRadiusVariance", 0));
    rotatePerSecond_ = static_cast<float>(d.getDouble("rotatePerSecond", 0));
    rotatePerSecondVar_ = static_cast<float>(d.getDouble("rotatePerSecondVariance", 0));
    // The floor keeps the division for the emission rate below finite when a file gives a lifespan
    // of 0 or less.
    life_ = std::max(0.001f, static_cast<float>(d.getDouble("particleLifespan", 1)));
    lifeVar_ = static_cast<float>(d.getDouble("particleLifespanVariance", 0));
    startSize_ = static_cast<float>(d.getDouble("startParticleSize", 0));
    startSizeVar_ = static_cast<float>(d.getDouble("startParticleSizeVariance", 0));
    // A negative finish size, also the default, means that particles keep their starting size:
    // emitOne then leaves deltaSize at 0.
    endSize_ = static_cast<float>(d.getDouble("finishParticleSize", -1));
    endSizeVar_ = static_cast<float>(d.getDouble("finishParticleSizeVariance", 0));
    startSpin_ = static_cast<float>(d.getDouble("rotationStart", 0));
    startSpinVar_ = static_cast<float>(d.getDouble("rotationStartVariance", 0));
    endSpin_ = static_cast<float>(d.getDouble("rotationEnd", 0));
    endSpinVar_ = static_cast<float>(d.getDouble("rotationEndVariance", 0));
    static const char* const kChannel[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string c = kChannel[i];
        startColor_[i] = static_cast<float>(d.getDouble("startColor" + c, 1));
        startColorVar_[i] = static_cast<float>(d.getDouble("startColorVariance" + c, 0));
        endColor_[i] = static_cast<float>(d.getDouble("finishColor" + c, 1));
        endColorVar_[i] = static_cast<float>(d.getDouble("finishColorVariance" + c, 0));
    }
    const int src = d.getInt("blendFuncSource", 770), dst = d.getInt("blendFuncDestination", 771);
    blend_ = dst == 1 && (src == 770 || src == 1) ? BlendMode::Additive : BlendMode::Alpha;
    const int pt = d.getInt("positionType", 0);
    positionType_ = pt == 1   ? ParticlePositionType::Relative
                    : pt == 2 ? ParticlePositionType::Grouped
                              : ParticlePositionType::Free;
    // Spreads the full count over one mean lifespan: 100 particles living 2 seconds give 50 per
    // second, which holds the system near its limit. setTotalParticles does not recompute this, so
    // a later change of the limit leaves the rate alone.
    emissionRate_ = static_cast<float>(maxParticles_) / life_;

    Texture2D* t = particlePicture(folder, d.getString("textureFileName"));
    texture_.reset(t ? t : softDot());
    setAnchorPoint({0, 0});
    return true;
}

// Turns 20000 into 5000 and a negative number into 0. Lowering the limit drops no live particles;
// update emits none until enough have died.
void ParticleSystem::setTotalParticles(int n) {
    maxParticles_ = std::clamp(n, 0, kMaxParticlesCap);
    particles_.reserve(static_cast<size_t>(maxParticles_));
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// The random state is left as it is, so a second run continues the stream instead of repeating the
// first.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Xorshift generator on the system's own state. The state must not be 0, since shifts and xors of
// 0 stay 0 and each call would return -1. The top 53 bits divided by 2^52 span 0 to 2, and the
// subtraction centres them: 2^52 gives 0.
float ParticleSystem::rnd() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<float>(static_cast<double>(rng_ >> 11) / 4503599627370496.0) - 1.0f;
}

// Draws each property as base plus variance times rnd(), and turns start and end pairs into a
// change per second: a colour going from 1 to 0 over 2 seconds gets -0.5. The order and number of
// rnd() calls decide what a seeded run shows, so reordering these lines changes existing effects.
void ParticleSystem::emitOne() {
    Particle p;
    p.life = std::max(0.0f, life_ + lifeVar_ * rnd());
    // The deltas below divide by the life. Life 1, variance 2 and a draw of -0.75 give -0.5,
    // raised to 0, so no particle is added. update deducts the interval all the same, which lets
    // its loop end.
    if (p.life <= 0) return;
    p.pos = {sourcePos_.x + sourceVar_.x * rnd(), sourcePos_.y + sourceVar_.y * rnd()};
    for (int i = 0; i < 4; ++i) {
        float s = std::clamp(startColor_[i] + startColorVar_[i] * rnd(), 0.0f, 1.0f);
        float e = std::clamp(endColor_[i] + endColorVar_[i] * rnd(), 0.0f, 1.0f);
        p.color[i] = s;
        p.deltaColor[i] = (e - s) / p.life;
    }
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rnd());
    if (endSize_ >= 0) {
        float e = std::max(0.0f, endSize_ + endSizeVar_ * rnd());
        p.deltaSize = (e - p.size) / p.life;
    }
    p.rotation = startSpin_ + startSpinVar_ * rnd();
    p.deltaRotation = (endSpin_ + endSpinVar_ * rnd() - p.rotation) / p.life;
    if (positionType_ == ParticlePositionType::Free)
        p.origin = nodeToWorldTransform().apply({0, 0});
    const float a = degToRad(angle_ + angleVar_ * rnd());
    if (emitterMode_ == 0) {
        p.dir = Vec2::forAngle(a) * (speed_ + speedVar_ * rnd());
        p.radialAccel = radialAccel_ + radialAccelVar_ * rnd();
        p.tangentialAccel = tangAccel_ + tangAccelVar_ * rnd();
    } else {
        p.radius = startRadius_ + startRadiusVar_ * rnd();
        p.deltaRadius = (endRadius_ + endRadiusVar_ * rnd() - p.radius) / p.life;
        p.angle = a;
        // Holds radians per second despite the member's name, because update adds it to an angle
        // in radians.
        p.degreesPerSecond = degToRad(rotatePerSecond_ + rotatePerSecondVar_ * rnd());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        const float rate = 1.0f / emissionRate_;
        // Time is saved up only while there is room, so a full system builds no backlog that would
        // burst out when places come free.
        if (static_cast<int>(particles_.size()) < maxParticles_) emitCounter_ += dt;
        // At 50 per second the interval is 0.02 s: a step of 0.05 from an empty counter emits
        // twice and carries about 0.01 over. New particles are also advanced by the full dt below.
        while (static_cast<int>(particles_.size()) < maxParticles_ && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ > duration_) stopSystem();
    }
    // Survivors slide forward over the dead in one pass and keep their order. `alive` is never
    // ahead of `i`, so no particle is overwritten before it has been handled; the resize then cuts
    // off the tail.
    size_t alive = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) continue;
        if (emitterMode_ == 0) {
            const Vec2 radial = (p.pos - sourcePos_).normalized();
            const Vec2 tangential(-radial.y, radial.x);
            // Velocity changes before position, so this step's acceleration already counts in this
            // step's movement.
            p.dir += (radial * p.radialAccel + tangential * p.tangentialAccel + gravity_) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Both terms are negated, so angle 0 lies on the negative x side: with radius 50 the
            // particle sits at sourcePos_.x - 50.
            p.pos = sourcePos_ + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        for (int c = 0; c < 4; ++c) p.color[c] += p.deltaColor[c] * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    // Waits until emission has stopped and the last particle is gone. This stays at the end of the
    // method because the removal may release the object, after which no member can be touched.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (particles_.empty() || !ctx.renderer || !texture_) return;
    vertices_.clear();
    vertices_.reserve(particles_.size() * 6);
    // The node's rotation and scale without its translation, for free particles.
    AffineTransform linear = nodeToWorld;
    linear.tx = linear.ty = 0;
    const float op = opacity / 255.0f;
    for (const Particle& p : particles_) {
        // A free particle keeps its emission point, while the node's present rotation and scale
        // still act on its offset. The other types follow the whole transform, translation
        // included.
        const Vec2 centre = positionType_ == ParticlePositionType::Free
                                ? p.origin + linear.apply(p.pos)
                                : nodeToWorld.apply(p.pos);
        const float h = p.size * 0.5f;
        const float r = -degToRad(p.rotation);  // spins clockwise
        // Half-edge vectors of the turned quad: size 32 without rotation gives (16, 0) and (0, 16)
        // before the node's transform. The corners are the centre plus or minus these.
        const Vec2 ax = linear.apply(Vec2(std::cos(r), std::sin(r)) * h);
        const Vec2 ay = linear.apply(Vec2(-std::sin(r), std::cos(r)) * h);
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255); };
        // The node's colour tints red, green and blue, while opacity scales alpha alone. The clamp
        // in `byte` is needed because converting an out-of-range float to uint8_t is undefined.
        const Color4B col(byte(p.color[0] * color_.r / 255.0f),
                          byte(p.color[1] * color_.g / 255.0f),
                          byte(p.color[2] * color_.b / 255.0f), byte(p.color[3] * op));
        auto v = [&](const Vec2& pos, float u, float vv) {
            Vertex out;
            out.x = pos.x;
            out.y = pos.y;
            out.u = u;
            out.v = vv;
            out.color = col;
            return out;
        };
        const Vertex bl = v(centre - ax - ay, 0, 1), br = v(centre + ax - ay, 1, 1),
                     tl = v(centre - ax + ay, 0, 0), tr = v(centre + ax + ay, 1, 0);
        vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    }
    ctx.renderer->drawTriangles(texture_->id(), vertices_.data(), vertices_.size(), blend_);
}

// Reports the name of the particle file under "picture", not that of the texture.
void ParticleSystem::describe(std::vector<std::pair<std::string, std::string>>& fields) const {
    fields.emplace_back("picture", file_);
}

}  // namespace s2d
