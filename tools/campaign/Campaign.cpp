// The campaign check: the autopilot plays stages 1-8 in stage mode with each plane, one after
// the other as a player would (the crystals of a stage are spent in the weapon box before the
// next), and every stage in boss mode with the upgrades the first plane's player has by then.
// Each battle runs in a process of its own from a fresh settings file; the planes' runs go in
// parallel. Prints the table of every run (Markdown) and, with --doc, puts it into that file
// between the campaign markers. Exit status 0 when every run was won and nothing reached a plane
// from off its hit box; a node given a non-finite position, scale or rotation stops its run.
//
//   campaign [--resources DIR] [--work DIR] [--jobs N] [--planes 0123] [--stages 1-8]
//            [--no-boss] [--doc FILE]
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessGame.h"
#include "tools/campaign/CampaignRun.h"

namespace {

constexpr const char* kBegin = "<!-- campaign table: begin (written by `make campaign`) -->";
constexpr const char* kEnd = "<!-- campaign table: end -->";
// Boss mode is played with the upgrades of this plane's chain.
constexpr int kBossPlane = 0;

struct Options {
    std::string resources;
    std::string work = "campaign-runs";
    int jobs = 4;
    std::vector<int> planes{0, 1, 2, 3};
    int firstStage = 1;
    int lastStage = 8;
    bool boss = true;
    std::string doc;
    int charges = 2;  // special-attack charges at the start of every battle
    uint64_t seed = headless::HeadlessOptions::kDefaultSeed;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--resources" && hasValue) {
            o.resources = argv[++i];
        } else if (a == "--work" && hasValue) {
            o.work = argv[++i];
        } else if (a == "--jobs" && hasValue) {
            o.jobs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--planes" && hasValue) {
            o.planes.clear();
            for (char c : std::string(argv[++i])) {
                if (c < '0' || c > '3') return false;
                o.planes.push_back(c - '0');
            }
        } else if (a == "--stages" && hasValue) {
            if (std::sscanf(argv[++i], "%d-%d", &o.firstStage, &o.lastStage) != 2) return false;
            if (o.firstStage < 1 || o.lastStage > 8 || o.firstStage > o.lastStage) return false;
        } else if (a == "--seed" && hasValue) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--charges" && hasValue) {
            o.charges = std::atoi(argv[++i]);
        } else if (a == "--no-boss") {
            o.boss = false;
        } else if (a == "--doc" && hasValue) {
            o.doc = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

std::string chainFile(const Options& o, int plane) {
    return o.work + "/plane_" + std::to_string(plane) + ".jsonl";
}

// One battle in a child process; its result line comes back through a pipe.
bool runInChild(const Options& o, const campaign::RunSpec& spec, std::string& line) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const std::string settings = o.work + "/settings_" + std::to_string(spec.plane) + "_" +
                                     std::to_string(spec.stage) + "_" + std::to_string(spec.mode) +
                                     ".xml";
        const campaign::RunResult r = campaign::runBattle(spec, o.resources, settings);
        const std::string out = campaign::toJson(spec, r) + "\n";
        ssize_t done = 0;
        while (done < static_cast<ssize_t>(out.size())) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += n;
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    line.clear();
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) line.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return !line.empty();
}

// The battles of one plane, in stage order, carrying the player's wallet from one to the next.
void runChain(const Options& o, int plane) {
    std::ofstream out(chainFile(o, plane), std::ios::trunc);
    campaign::Wallet wallet;
    for (int stage = o.firstStage; stage <= o.lastStage; ++stage) {
        for (int mode = 0; mode <= 1; ++mode) {
            if (mode == 1 && (!o.boss || plane != kBossPlane)) continue;
            campaign::RunSpec spec;
            spec.stage = stage;
            spec.plane = plane;
            spec.mode = mode;
            spec.wallet = wallet;
            spec.wallet.specialCharges = o.charges;
            spec.seed = o.seed;
            spec.wallet.lessonsDue = stage == 1;  // the lessons come in the first battle
            std::string line;
            if (!runInChild(o, spec, line)) {
                std::fprintf(stderr, "stage %d plane %d mode %d: the battle process failed\n",
                             stage, plane, mode);
                continue;
            }
            out << line << "\n";
            out.flush();
            campaign::RunSpec readSpec;
            campaign::RunResult r;
            if (!campaign::fromJson(line, readSpec, r)) continue;
            std::fprintf(stderr, "stage %d plane %d %s: %s in %.0f s:%s\n", stage, plane,
                         mode ? "boss" : "stage", campaign::outcomeName(r.outcome), r.seconds,
                         r.events.c_str());
            if (mode == 0) {
                // Crystals and upgrades carry on; every battle starts with a fresh install's
                // charges.
                wallet.crystals = r.after.crystals;
                wallet.levels = r.after.levels;
                wallet.lessonsDue = false;
            }
        }
    }
}

std::string levelsText(const campaign::Levels& l) {
    std::string s;
    for (int v : l) s += std::to_string(v);
    return s;
}

std::string minutes(double seconds) {
    char text[16];
    const int s = static_cast<int>(seconds + 0.5);
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

struct Row {
    campaign::RunSpec spec;
    campaign::RunResult result;
};

std::string table(const std::vector<Row>& rows) {
    std::ostringstream md;
    md << "| Mode | Stage | Plane | Upgrades | Result | Time | Lives lost | Shields spent | HP "
          "lost "
          "| Crystals | Score | Kills | Bosses | Rating |\n";
    md << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        const campaign::RunResult& x = r.result;
        md << "| " << (r.spec.mode ? "boss" : "stage") << " | " << r.spec.stage << " | "
           << r.spec.plane << " | " << levelsText(x.before.levels) << " | "
           << campaign::outcomeName(x.outcome) << " | " << minutes(x.seconds) << " | "
           << x.livesLost << " | " << x.shieldsSpent << " | " << x.hpLost << " | " << x.crystals
           << " | " << x.score << " | " << x.kills << " | " << x.bosses << "/" << x.bossTotal
           << " | " << (x.rating ? std::to_string(x.rating) : "-") << " |\n";
    }
    // Per stage, over the four planes of stage mode: the figures that should rise.
    md << "\n| Stage | Stage-mode wins | Mean time | Lives lost | Shields spent | HP lost | "
          "Boss-mode "
          "time |\n";
    md << "|---|---|---|---|---|---|---|\n";
    std::map<int, std::vector<const Row*>> byStage;
    std::map<int, const Row*> bossByStage;
    for (const Row& r : rows) {
        if (r.spec.mode == 0)
            byStage[r.spec.stage].push_back(&r);
        else
            bossByStage[r.spec.stage] = &r;
    }
    for (const auto& [stage, list] : byStage) {
        int wins = 0, lives = 0, shields = 0, hp = 0;
        double time = 0;
        for (const Row* r : list) {
            wins += r->result.outcome == campaign::RunResult::kVictory;
            lives += r->result.livesLost;
            shields += r->result.shieldsSpent;
            hp += r->result.hpLost;
            time += r->result.seconds;
        }
        const double n = static_cast<double>(list.size());
        char text[160];
        std::snprintf(
            text, sizeof text, "| %d | %d/%zu | %s | %d | %d | %d | %s |\n", stage, wins,
            list.size(), minutes(time / n).c_str(), lives, shields, hp,
            bossByStage.count(stage) ? minutes(bossByStage[stage]->result.seconds).c_str() : "-");
        md << text;
    }
    int offBox = 0;
    for (const Row& r : rows) offBox += r.result.offBoxHits;
    md << "\nContacts with a plane from anything off its hit box, over every run: " << offBox
       << ".\n";
    return md.str();
}

bool writeDoc(const std::string& path, const std::string& body) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    const std::size_t b = text.find(kBegin);
    const std::size_t e = text.find(kEnd);
    const std::string block = std::string(kBegin) + "\n\n" + body + "\n" + kEnd;
    if (b == std::string::npos || e == std::string::npos || e < b)
        text += (text.empty() ? "" : "\n") + block + "\n";
    else
        text.replace(b, e + std::string(kEnd).size() - b, block);
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: campaign [--resources DIR] [--work DIR] [--jobs N] [--planes 0123] "
                     "[--stages A-B] [--no-boss] [--charges N] [--seed N] [--doc FILE]\n");
        return 2;
    }
    if (o.resources.empty()) o.resources = headless::defaultResourcesDir();
    if (mkdir(o.work.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "cannot make the work folder %s\n", o.work.c_str());
        return 2;
    }

    // The chains, at most `jobs` at a time.
    std::vector<int> pending = o.planes;
    int running = 0;
    while (!pending.empty() || running > 0) {
        if (!pending.empty() && running < o.jobs) {
            const int plane = pending.front();
            pending.erase(pending.begin());
            const pid_t pid = fork();
            if (pid == 0) {
                runChain(o, plane);
                _exit(0);
            }
            if (pid > 0) ++running;
            continue;
        }
        int status = 0;
        if (wait(&status) > 0) --running;
    }

    std::vector<Row> rows;
    for (int mode = 0; mode <= 1; ++mode) {
        for (int plane : o.planes) {
            std::ifstream in(chainFile(o, plane));
            std::string line;
            while (std::getline(in, line)) {
                Row row;
                if (campaign::fromJson(line, row.spec, row.result) && row.spec.mode == mode)
                    rows.push_back(row);
            }
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.spec.mode != b.spec.mode) return a.spec.mode < b.spec.mode;
        if (a.spec.stage != b.spec.stage) return a.spec.stage < b.spec.stage;
        return a.spec.plane < b.spec.plane;
    });
    const std::string md = table(rows);
    std::cout << md;
    if (!o.doc.empty() && !writeDoc(o.doc, md)) {
        std::fprintf(stderr, "could not write %s\n", o.doc.c_str());
        return 2;
    }
    int expected = static_cast<int>(o.planes.size()) * (o.lastStage - o.firstStage + 1);
    for (int plane : o.planes)
        if (o.boss && plane == kBossPlane) expected += o.lastStage - o.firstStage + 1;
    int won = 0, offBox = 0;
    for (const Row& r : rows) {
        won += r.result.outcome == campaign::RunResult::kVictory;
        offBox += r.result.offBoxHits;
        if (r.result.offBoxHits > 0)
            std::fprintf(stderr, "stage %d plane %d %s: %d contacts from off the plane's hit box\n",
                         r.spec.stage, r.spec.plane, r.spec.mode ? "boss" : "stage",
                         r.result.offBoxHits);
    }
    return won == expected && offBox == 0 ? 0 : 1;
}
