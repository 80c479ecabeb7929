// A particle file (property list): the emitter made from it and run for a second.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    fuzz::writeFile("particle/p.plist", data, size);
    if (s2d::ParticleSystem* p = s2d::ParticleSystem::create("particle/p.plist")) {
        p->retain();
        p->onEnter();
        for (int step = 0; step < 60; ++step) p->update(1.0f / 60.0f);
        p->onExit();
        p->release();
    }
    s2d::TextureCache::instance().removeAllTextures();
    fuzz::endInput();
    return 0;
}
