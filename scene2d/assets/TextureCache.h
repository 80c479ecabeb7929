#pragma once
// Pictures by file name, loaded once and kept until removed.
//
// Synchronous loads decode at once. Asynchronous loads decode on worker threads; their
// completions are delivered on the main thread by the director, in request order, at the
// start of the logic step after the request (waiting for the decode if needed), so a game
// driven by a script stays deterministic. A file that cannot be read still completes: its
// callback receives null.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/assets/Texture.h"

namespace s2d {

class TextureCache {
public:
    static TextureCache& instance();

    // Null when the file cannot be read or decoded (logged once per name).
    Texture2D* addImage(const std::string& name);
    // Like addImage, but a missing picture gives the placeholder texture (never null).
    Texture2D* addImageOrPlaceholder(const std::string& name);
    using Completion = std::function<void(Texture2D* textureOrNull)>;
    void addImageAsync(const std::string& name, Completion done);
    Texture2D* textureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Also lets go of the placeholder texture (a new one is made when next needed). Pictures
    // decoded ahead (prefetch) stay: they are not textures yet.
    void removeAllTextures();
    // Decodes the pictures `names` on the worker threads ahead of need, so that a screen made
    // later finds them decoded: addImage and addImageAsync take them (waiting for a decode
    // still running) instead of decoding on the main thread. What an earlier call decoded
    // and this one does not name is let go.
    void prefetch(const std::vector<std::string>& names);
    // Like prefetch, but what earlier calls decoded ahead stays.
    void prefetchAlso(const std::vector<std::string>& names);
    // Decodes ahead of need not finished yet.
    std::size_t prefetchesPending() const;
    // The pictures decoded on the main thread since the last call (tests, benchmarks).
    std::vector<std::string> takeMainThreadDecodes();
    // Gives memory back without throwing away what is in play: drops every texture that only
    // the cache holds, except those asked for (addImage, addImageAsync, textureForKey) within
    // the last `spareSteps` logic steps. A battle empties the cache at each enemy's death, and
    // the explosion pictures asked for a moment ago are asked for again at the next.
    static constexpr unsigned kSpareSteps = 3 * 60;
    void removeUnusedTextures(unsigned spareSteps = kSpareSteps);
    // Drops every texture whose name `matches`, and keeps pictures of such names that are
    // still being decoded out of the cache: their requests get them, later loads read the
    // file again (the files moved: another language's pictures). Main thread.
    void removeTexturesIf(const std::function<bool(const std::string& name)>& matches);
    // After the installed renderer lost every texture (a reset graphics device, a lost WebGL
    // context): every live texture is uploaded again, the cached pictures decoded anew from
    // their files, text and generated pictures made again. What draws them keeps its
    // Texture2D and goes on. A texture that cannot be made again draws as nothing. Returns the
    // number of textures uploaded again.
    std::size_t reloadAll();
    // Called by the director once per step (main thread): delivers the due completions.
    void processAsyncCompletions();
    std::size_t pendingAsyncCount() const;
    std::size_t size() const { return textures_.size(); }
    // Pictures decoded from their files so far (synchronously or not), for the benchmarks and
    // the tests of what is decoded again.
    std::size_t decodeCount() const;

private:
    TextureCache();
    ~TextureCache();
    struct Async;
    struct Entry {
        RefPtr<Texture2D> texture;
        mutable uint64_t lastUse = 0;  // the step it was last asked for
    };
    std::map<std::string, Entry> textures_;
    uint64_t step_ = 0;  // logic steps seen (processAsyncCompletions)
    std::unique_ptr<Async> async_;
};

}  // namespace s2d
