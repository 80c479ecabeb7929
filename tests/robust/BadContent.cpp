/*
 * Plays one battle of the game on a resource folder with a single bad file and records how the
 * program ended. The name helpers work out from the file's path which stage, plane, mode and
 * language bring it into use, and run() turns that into a script for the headless driver. It then
 * starts the program as a child process, polls it up to a time limit and reads the verdict out of
 * its captured outputs. The folder and the script have to be complete before the fork. Calls share
 * nothing but constant patterns, and the damage depends only on the bytes, the kind and the seed.
 */
#include "robust/BadContent.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace badcontent {
namespace {

// A file that cannot be opened reads as an empty string, so run() sees missing output as no
// output.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool spill(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    return static_cast<bool>(out);
}

// The groups passed in are single digits by their patterns, so stoi cannot throw.
int number(const std::smatch& m, int i) {
    return std::stoi(m[static_cast<std::size_t>(i)].str());
}

}  // namespace

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "missing";
        case Damage::Empty:
            return "empty";
        case Damage::Truncated:
            return "truncated";
        case Damage::Flipped:
            return "flipped";
    }
    return "?";
}

// The patterns have to match the whole path, so at most one of the first five applies and a lang/
// path falls through all of them with the defaults intact.
Attempt attemptFor(const std::string& file) {
    static const std::regex stage(R"(scripts/(pass|trigger)([1-8])\.(lua|d))");
    static const std::regex boss(R"(scripts/(pass|trigger)_boss_([1-8])\.(lua|d))");
    static const std::regex bullets(R"(scripts/player_bs_([0-3])\.d)");
    static const std::regex plane(R"(sprites/player/(fj|liaoji)0([1-4])/.*)");
    static const std::regex map(R"(map/map_bg_0([1-5])\.jpg)");
    std::smatch m;
    Attempt a;
    if (std::regex_match(file, m, stage)) {
        a.stage = number(m, 2);
    } else if (std::regex_match(file, m, boss)) {
        a.stage = number(m, 2);
        a.mode = 1;
    } else if (std::regex_match(file, m, bullets)) {
        a.plane = number(m, 1);
    } else if (std::regex_match(file, m, plane)) {
        // Picture folders count planes from 1 and the driver from 0: fj03 is plane 2. The bullet
        // scripts above already count from 0.
        a.plane = number(m, 2) - 1;
    } else if (std::regex_match(file, m, map)) {
        a.stage = number(m, 1);  // stages 1 ... 5 show backgrounds 1 ... 5
    }
    static const std::regex language(R"(lang/([A-Za-z0-9_-]+)(\.po|/.*))");
    if (std::regex_match(file, m, language)) {
        a.language = m[1].str();
        // For "lang/en/map/map_bg_03.jpg" the inner call sees "map/map_bg_03.jpg" and gives stage
        // 3, while the language stays "en". A .po catalogue has no inner name and keeps stage 1.
        if (sourceName(file) != file) {  // a picture: the attempt that shows it
            const Attempt inner = attemptFor(sourceName(file));
            a.stage = inner.stage;
            a.plane = inner.plane;
            a.mode = inner.mode;
        }
    } else if (file.rfind("fonts/", 0) == 0) {
        a.language = "en";  // the Latin font
    }
    return a;
}

std::string sourceName(const std::string& file) {
    static const std::regex picture(R"(lang/[A-Za-z0-9_-]+/(.*))");
    std::smatch m;
    return std::regex_match(file, m, picture) ? m[1].str() : file;
}

std::vector<std::string> listFiles(const std::string& root) {
    std::vector<std::string> files;
    // With an error code the walk ends at a folder that cannot be read instead of throwing; a bad
    // root gives an empty list.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).string());
    }
    // Directory order is unspecified; sorting keeps a seeded choice from this list the same on
    // each run over the same files.
    std::sort(files.begin(), files.end());
    return files;
}

bool isDataFile(const std::string& file) {
    return file.rfind("scripts/", 0) == 0;
}

bool emptiesTheStage(const std::string& file) {
    static const std::regex stageData(
        R"(scripts/((pass|trigger)(_boss_)?[1-8]\.(lua|d)|enemy\.d|player_bs_[0-3]\.d))");
    return std::regex_match(file, stageData);
}

std::string damage(const std::string& data, Damage d, uint32_t seed) {
    switch (d) {
        case Damage::Missing:
        case Damage::Empty:
            return std::string();
        case Damage::Truncated:
            // Rounds down: 7 bytes leave 3, and a single byte leaves none.
            return data.substr(0, data.size() / 2);
        case Damage::Flipped: {
            std::string out = data;
            // Without this, size() - 1 would wrap round to a huge upper bound for the positions.
            if (out.empty()) return out;
            std::mt19937 rng(seed);
            std::uniform_int_distribution<std::size_t> at(0, out.size() - 1);
            std::uniform_int_distribution<int> bit(0, 7);
            // 1000 bytes get 5 flips; 150 bytes would get 0, so the minimum of 1 applies.
            // Positions are drawn independently and may repeat.
            const std::size_t flips = std::max<std::size_t>(1, out.size() / 200);
            for (std::size_t i = 0; i < flips; ++i) {
                const std::size_t p = at(rng);
                out[p] = static_cast<char>(out[p] ^ (1 << bit(rng)));
            }
            return out;
        }
    }
    return data;
}

Outcome run(const std::string& program, const std::string& resources, const Case& c) {
    Outcome o;
    testsupport::TempDir dir;
    const std::string copy = dir.file("Resources");
    for (const std::string& f : listFiles(resources)) {
        const fs::path target = fs::path(copy) / f;
        // Made for the bad file too, so a missing file still leaves its folder in place.
        fs::create_directories(target.parent_path());
        if (f != c.file) {
            // The link stores the path as given, and a relative one would be resolved from the
            // link's own folder, so `resources` has to be absolute.
            fs::create_symlink(fs::path(resources) / f, target);
        } else if (c.edit) {
            // An edit takes precedence over `damage`, whose default of Missing would otherwise
            // leave the file out.
            spill(target.string(), c.edit(slurp(resources + "/" + f)));
        } else if (c.damage != Damage::Missing) {
            spill(target.string(), damage(slurp(resources + "/" + f), c.damage, c.seed));
        }
    }
    const Attempt a = attemptFor(c.file);
    // Through the menus as a player would (main menu, plane selection, stage selection), then
    // the battle; a pause with the HUD's button and the count-down on the way.
    std::ostringstream script;
    // A press held for two frames, then released at the same point.
    auto tap = [&script](int x, int y) {
        script << "touch down " << x << " " << y << "\nframes 2\ntouch up " << x << " " << y
               << "\n";
    };
    if (!a.language.empty()) script << "host language " << a.language << "\n";
    script << "seconds 3\n"
           << "set have_teach false\nset step_teach 4\n";  // lessons taken: straight to play
    tap(a.mode == 0 ? 240 : 405, 250);                     // the mode's button
    script << "seconds 1\n";
    // The selection is taken to start at plane 0, so plane 2 needs two taps.
    for (int i = 0; i < a.plane; ++i) {
        tap(430, 320);  // the next plane
        script << "frames 30\n";
    }
    tap(350, 60);  // on to the stage selection
    script << "seconds 1\n"
           << "battle " << a.stage << " " << a.plane << " " << a.mode << "\n"
           << "autopilot on\n"
           << "seconds 20\n"
           << "autopilot off\n";
    tap(460, 780);  // the HUD's pause button
    script << "seconds 1\n";
    tap(240, 510);  // continue, then the count-down
    // The final `scene` answer is the one that ends up in resultScene.
    script << "seconds 4\n"
           << "autopilot on\n"
           << "wait result " << c.battleSeconds << "\n"
           << "seconds 4\nscene\nquit\n";
    spill(dir.file("script.txt"), script.str());

    const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    const std::string settings = dir.file("settings.xml"), scriptFile = dir.file("script.txt");
    pid_t pid = ::fork();
    if (pid < 0) return o;
    if (pid == 0) {
        int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and the buffered output copied from the parent, which
        // would otherwise run or appear a second time.
        if (fo < 0 || fe < 0) ::_exit(120);
        ::dup2(fo, 1);
        ::dup2(fe, 2);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(program.c_str(), program.c_str(), "--headless", "--resources", copy.c_str(),
                "--settings", settings.c_str(), "--script", scriptFile.c_str(), "--audio", "sdl",
                static_cast<char*>(nullptr));
        ::_exit(kCannotStart);
    }
    // Set once the fork succeeds; a failed exec shows only as exit status kCannotStart.
    o.started = true;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(c.wallSeconds * 1000));
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs, so the loop can look at the clock every 20 ms.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The blocking wait above has already reaped the killed child.
            o.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout the status only shows our own SIGKILL, which must not pass for a crash.
    if (!o.timedOut) {
        if (WIFSIGNALED(status)) o.signaled = true;
        if (WIFEXITED(status)) o.exitStatus = WEXITSTATUS(status);
    }
    o.log = slurp(err);
    o.answers = slurp(out);
    o.sanitizerReport = o.log.find("runtime error:") != std::string::npos ||
                        o.log.find("AddressSanitizer") != std::string::npos ||
                        o.log.find("LeakSanitizer") != std::string::npos;
    // Compares the bare file name, so a file of the same name in another folder counts as well.
    o.namesFile = o.log.find(fs::path(c.file).filename().string()) != std::string::npos;
    // The x delimiter is needed because the pattern contains )" itself, which would end a plain
    // raw string.
    static const std::regex result(R"x("result":"([A-Za-z]+)")x");
    static const std::regex scene(R"x(\{"scene":(-?[0-9]+)\})x");
    std::smatch m;
    if (std::regex_search(o.answers, m, result)) o.result = m[1].str();
    std::string rest = o.answers;
    // Each turn cuts off the text up to the match, so the last scene reported wins.
    while (std::regex_search(rest, m, scene)) {
        o.resultScene = std::stoi(m[1].str());
        rest = m.suffix().str();
    }
    return o;
}

}  // namespace badcontent
