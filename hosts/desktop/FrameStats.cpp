/*
 * Keeps each drawn frame's work and the gaps between presents in milliseconds, and sorts them into
 * percentiles only when a summary is asked for.
 */
#include "hosts/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scene2d/core/Log.h"

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The rank counts from 1: four values at 0.5 give rank 2, the lower middle one, and with under
    // 100 values 0.99 gives the largest.
    const double rank = std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size()));
    const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return values[std::min(i, values.size() - 1)];
}

void FrameStats::frameDrawn(double workSeconds, double presentedAt) {
    workMs_.push_back(workSeconds * 1000);
    // The first frame, or one after an interruption, has no gap to measure, so this list is the
    // shorter.
    if (havePresent_) intervalMs_.push_back((presentedAt - lastPresent_) * 1000);
    lastPresent_ = presentedAt;
    havePresent_ = true;
}

FrameStats::Summary FrameStats::summary(const std::vector<double>& ms) {
    Summary s;
    s.count = ms.size();
    if (ms.empty()) return s;
    s.p50 = percentile(ms, 0.5);
    s.p99 = percentile(ms, 0.99);
    s.max = *std::max_element(ms.begin(), ms.end());
    return s;
}

std::string FrameStats::json() const {
    auto part = [](const Summary& s) {
        return nlohmann::json{{"p50", s.p50}, {"p99", s.p99}, {"max", s.max}};
    };
    nlohmann::json out;
    out["frames"] = workMs_.size();
    out["work_ms"] = part(work());
    out["presented_ms"] = part(presented());
    return out.dump();
}

bool FrameStats::write(const std::string& path) const {
    std::ofstream file(path, std::ios::trunc);
    file << json() << "\n";
    // Closing flushes the buffer, so a write that fails only then is still caught below.
    file.close();
    if (!file) {
        s2d::logLevel(s2d::LogLevel::Error, "cannot write the frame times to %s", path.c_str());
        return false;
    }
    return true;
}
