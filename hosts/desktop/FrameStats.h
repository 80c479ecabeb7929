#pragma once
// The desktop host's own frame times (--frame-stats FILE): for every drawn frame its work (from
// the start of its pass of the loop, events, logic steps and drawing, to the start of its
// present, which may wait for the display) and the
// interval since the frame presented before it; written at exit as one JSON object with the
// median, 99th percentile and longest of each, in milliseconds. Main thread only.
#include <cstddef>
#include <string>
#include <vector>

// The value at fraction `p` (0 ... 1) of the sorted values: the smallest value that at least
// p of them do not exceed, the largest for 1; 0 for none.
double percentile(std::vector<double> values, double p);

class FrameStats {
public:
    // A drawn frame: `workSeconds` its work, `presentedAt` its present on a steady clock in
    // seconds.
    void frameDrawn(double workSeconds, double presentedAt);
    // The next frame's interval is not measured (the game was in the background, or a
    // question held the loop).
    void interrupted() { havePresent_ = false; }

    struct Summary {
        std::size_t count = 0;
        double p50 = 0, p99 = 0, max = 0;  // milliseconds
    };
    Summary work() const { return summary(workMs_); }
    Summary presented() const { return summary(intervalMs_); }
    // {"frames":N,"work_ms":{"p50":..,"p99":..,"max":..},"presented_ms":{...}}
    std::string json() const;
    // False (and logged) when the file cannot be written.
    bool write(const std::string& path) const;

private:
    static Summary summary(const std::vector<double>& ms);
    std::vector<double> workMs_;
    std::vector<double> intervalMs_;
    double lastPresent_ = 0;
    bool havePresent_ = false;
};
