#include "scene2d/assets/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Threads.h"

namespace s2d {
namespace {

// A build without threads starts no decoding workers: each picture is decoded on the main
// thread when its completion is due.
constexpr bool kDecodeWorkers = kHaveThreads;

enum class JobState { Queued, Running, Done };
enum class JobResult { Ok, Missing, Undecodable, NoCodec };

// One decode. Fields other than `state` are written by whoever runs the job before it is
// marked Done, and read by the main thread only after that.
struct Job {
    std::string name;
    ImageCodec* codec = nullptr;  // the codec installed at request time, not owned
    JobState state = JobState::Queued;
    JobResult result = JobResult::Missing;
    ImageData image;
};

std::atomic<std::size_t> g_decodes{0};

void runJob(Job& job) {
    if (!job.codec) {
        job.result = JobResult::NoCodec;
        return;
    }
    std::vector<uint8_t> bytes;
    if (!FileUtils::instance().getFileData(job.name, bytes)) {
        job.result = JobResult::Missing;
        return;
    }
    ImageData image;
    ++g_decodes;
    if (!job.codec->decode(bytes, image)) {
        job.result = JobResult::Undecodable;
        return;
    }
    job.image = std::move(image);
    job.result = JobResult::Ok;
}

// The cached picture's pixels, read and decoded again from its file.
Texture2D::Source fileSource(const std::string& name) {
    return [name](ImageData& out) {
        Job job;
        job.name = name;
        job.codec = backend().images.get();
        runJob(job);
        if (job.result != JobResult::Ok) return false;
        out = std::move(job.image);
        return true;
    };
}

const char* reasonText(JobResult r) {
    switch (r) {
        case JobResult::Missing:
            return "file not found";
        case JobResult::Undecodable:
            return "cannot be decoded";
        case JobResult::NoCodec:
            return "no picture decoder installed";
        default:
            return "";
    }
}

void logFailure(const std::string& name, JobResult r) {
    logOnce("texture:" + name,
            std::string("picture \"") + name + "\" could not be loaded (" + reasonText(r) + ")");
}

}  // namespace

struct TextureCache::Async {
    // Shared with the workers.
    std::mutex mutex;
    std::condition_variable wake;  // workers: a job was queued or stop was set
    std::condition_variable done;  // main: a job finished
    std::deque<std::shared_ptr<Job>> queue;
    bool stop = false;
    int running = 0;  // jobs a worker is decoding
    std::vector<std::thread> workers;

    // Main thread only.
    struct Request {
        std::shared_ptr<Job> job;  // null when the texture was cached at request time
        RefPtr<Texture2D> cached;  // that texture, kept even if removed from the cache meanwhile
        std::string name;
        Completion completion;
    };
    std::deque<Request> requests;
    std::map<std::string, std::shared_ptr<Job>> inFlight;
    // Jobs whose file may have moved since they were queued: their pictures are not cached.
    std::set<std::shared_ptr<Job>> stale;
    // Pictures decoded ahead of need (prefetch), by name, until addImage or addImageAsync
    // takes them.
    std::map<std::string, std::shared_ptr<Job>> prefetched;
    // Names decoded on the main thread since the last takeMainThreadDecodes().
    std::vector<std::string> mainThreadDecodes;

    void enqueue(const std::shared_ptr<Job>& job) {
        startWorkers();
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(job);
        }
        wake.notify_one();
    }

    ~Async() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& t : workers) t.join();
    }

    void startWorkers() {
        if (!kDecodeWorkers || !workers.empty()) return;
        unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
        for (unsigned i = 0; i < n; ++i) workers.emplace_back([this] { workerLoop(); });
    }

    void workerLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) return;
            std::shared_ptr<Job> job = std::move(queue.front());
            queue.pop_front();
            if (job->state != JobState::Queued) continue;  // the main thread took it
            job->state = JobState::Running;
            ++running;
            lock.unlock();
            runJob(*job);
            lock.lock();
            job->state = JobState::Done;
            --running;
            done.notify_all();
        }
    }

    // Before the picture decoder changes: the decodes ahead of need are dropped (those not
    // started are never run) and every decode running finishes.
    void settle() {
        std::unique_lock<std::mutex> lock(mutex);
        for (auto& entry : prefetched)
            if (entry.second->state == JobState::Queued) entry.second->state = JobState::Done;
        prefetched.clear();
        done.wait(lock, [this] { return running == 0; });
    }

    // Forgets the stale jobs no request waits for any more.
    void pruneStale() {
        for (auto it = stale.begin(); it != stale.end();) {
            bool waited = false;
            for (const Request& r : requests) waited = waited || r.job == *it;
            if (waited)
                ++it;
            else
                it = stale.erase(it);
        }
    }

    // Blocks until `job` is decoded; runs it here when no worker has started it yet.
    void finish(Job& job) {
        std::unique_lock<std::mutex> lock(mutex);
        if (job.state == JobState::Queued) {
            job.state = JobState::Running;
            lock.unlock();
            mainThreadDecodes.push_back(job.name);
            runJob(job);
            lock.lock();
            job.state = JobState::Done;
            return;
        }
        done.wait(lock, [&job] { return job.state == JobState::Done; });
    }
};

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : async_(std::make_unique<Async>()) {
    // What the workers and the textures use is made first, so that it outlives them at exit.
    backend();
    FileUtils::instance();
    // No decode runs with a decoder that is going, and no shared picture outlives its renderer.
    setBackendChangeHook([] {
        TextureCache::instance().async_->settle();
        Texture2D::dropShared();
    });
}

TextureCache::~TextureCache() {
    setBackendChangeHook(nullptr);
    // Workers stop before the textures go.
    async_.reset();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* t = textureForKey(name)) return t;
    Job job;
    Async& a = *async_;
    auto ahead = a.prefetched.find(name);
    if (ahead != a.prefetched.end()) {
        std::shared_ptr<Job> decoded = std::move(ahead->second);
        a.prefetched.erase(ahead);
        a.finish(*decoded);  // most often done already
        job = std::move(*decoded);
    } else {
        job.name = name;
        job.codec = backend().images.get();
        a.mainThreadDecodes.push_back(name);
        runJob(job);
    }
    if (job.result != JobResult::Ok) {
        logFailure(name, job.result);
        return nullptr;
    }
    Texture2D* t = Texture2D::newWithImage(job.image, name, fileSource(name));
    if (!t) return nullptr;
    textures_[name] = Entry{RefPtr<Texture2D>(t), step_};
    t->release();  // the cache holds the only reference
    return t;
}

Texture2D* TextureCache::addImageOrPlaceholder(const std::string& name) {
    if (Texture2D* t = addImage(name)) return t;
    return Texture2D::placeholder();
}

void TextureCache::addImageAsync(const std::string& name, Completion done) {
    Async& a = *async_;
    Async::Request req;
    req.name = name;
    req.completion = std::move(done);
    req.cached = textureForKey(name);
    auto ahead = req.cached ? a.prefetched.end() : a.prefetched.find(name);
    if (ahead != a.prefetched.end() && !a.inFlight.count(name)) {
        req.job = std::move(ahead->second);  // already on its way
        a.inFlight[name] = req.job;
    }
    if (ahead != a.prefetched.end()) a.prefetched.erase(ahead);
    if (!req.cached && !req.job) {
        auto it = a.inFlight.find(name);
        if (it != a.inFlight.end()) {
            req.job = it->second;
        } else {
            req.job = std::make_shared<Job>();
            req.job->name = name;
            req.job->codec = backend().images.get();
            a.inFlight[name] = req.job;
            a.enqueue(req.job);
        }
    }
    a.requests.push_back(std::move(req));
}

void TextureCache::processAsyncCompletions() {
    ++step_;
    Async& a = *async_;
    // Requests made by the completions below wait for the next step.
    std::size_t due = a.requests.size();
    for (std::size_t i = 0; i < due && !a.requests.empty(); ++i) {
        Async::Request req = std::move(a.requests.front());
        a.requests.pop_front();
        Texture2D* texture = textureForKey(req.name);
        if (!texture) texture = req.cached.get();
        if (req.job) {
            auto it = a.inFlight.find(req.name);
            if (it != a.inFlight.end() && it->second == req.job) a.inFlight.erase(it);
        }
        if (!texture && req.job) {
            a.finish(*req.job);
            if (req.job->result == JobResult::Ok) {
                texture = Texture2D::newWithImage(req.job->image, req.name, fileSource(req.name));
                if (texture && a.stale.count(req.job)) {
                    texture->autorelease();  // this request's picture only
                } else if (texture) {
                    textures_[req.name] = Entry{RefPtr<Texture2D>(texture), step_};
                    texture->release();  // the cache holds the only reference
                }
            } else {
                logFailure(req.name, req.job->result);
            }
        }
        if (req.completion) req.completion(texture);
    }
    if (!a.stale.empty()) a.pruneStale();
}

std::size_t TextureCache::pendingAsyncCount() const {
    return async_->requests.size();
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) return nullptr;
    it->second.lastUse = step_;
    return it->second.texture.get();
}

std::size_t TextureCache::decodeCount() const {
    return g_decodes.load();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures(unsigned spareSteps) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Entry& e = it->second;
        const bool held = e.texture->getReferenceCount() > 1;
        const bool recent = step_ - e.lastUse < spareSteps;
        if (held || recent)
            ++it;
        else
            it = textures_.erase(it);
    }
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    Async& a = *async_;
    std::map<std::string, std::shared_ptr<Job>> kept;
    for (const std::string& name : names) {
        if (kept.count(name) || a.inFlight.count(name)) continue;  // a request takes it
        auto earlier = a.prefetched.find(name);
        if (earlier != a.prefetched.end()) kept[name] = std::move(earlier->second);
    }
    // What an earlier prefetch kept and this one does not name goes (a queued decode of it
    // still runs, into nothing).
    a.prefetched.swap(kept);
    prefetchAlso(names);
}

void TextureCache::prefetchAlso(const std::vector<std::string>& names) {
    Async& a = *async_;
    for (const std::string& name : names) {
        // Cached names are decoded too: the cache may be emptied before they are needed.
        if (a.prefetched.count(name) || a.inFlight.count(name)) continue;
        auto job = std::make_shared<Job>();
        job->name = name;
        job->codec = backend().images.get();
        a.enqueue(job);
        a.prefetched[name] = std::move(job);
    }
}

std::size_t TextureCache::prefetchesPending() const {
    Async& a = *async_;
    std::lock_guard<std::mutex> lock(a.mutex);
    std::size_t n = 0;
    for (const auto& entry : a.prefetched) n += entry.second->state != JobState::Done;
    return n;
}

std::vector<std::string> TextureCache::takeMainThreadDecodes() {
    std::vector<std::string> out;
    out.swap(async_->mainThreadDecodes);
    return out;
}

void TextureCache::removeTexturesIf(const std::function<bool(const std::string& name)>& matches) {
    for (auto it = async_->prefetched.begin(); it != async_->prefetched.end();) {
        if (matches(it->first))
            it = async_->prefetched.erase(it);
        else
            ++it;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (matches(it->first))
            it = textures_.erase(it);
        else
            ++it;
    }
    Async& a = *async_;
    for (auto it = a.inFlight.begin(); it != a.inFlight.end();) {
        if (matches(it->first)) {
            a.stale.insert(it->second);
            it = a.inFlight.erase(it);
        } else {
            ++it;
        }
    }
    a.pruneStale();
}

std::size_t TextureCache::reloadAll() {
    return Texture2D::reloadAll();
}

}  // namespace s2d
