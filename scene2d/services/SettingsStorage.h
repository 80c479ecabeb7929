#pragma once
// Where the settings store keeps its bytes.
//
// The store decides what is written and when (see Settings.h); a storage only hands over the
// bytes it holds when the store opens, and replaces them whole when the store writes. The
// default is a file on disk (SettingsFile). A host with another place for progress (the
// browser's database) installs its own with Settings::setStorage.
//
// open(), read(), setAside() and close() are called on the main thread; replace() and
// keepCopy() on the store's writer thread (on the main thread in a build without threads).
// The store never calls two members at once.
#include <string>

namespace s2d {

class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;

    struct Opened {
        enum class Kind {
            Writable,     // read it, and replace it at each write
            InUse,        // another running copy of the game writes it: read, never written
            Untouchable,  // may not be replaced (not a regular file, cannot be looked at)
        };
        Kind kind = Kind::Writable;
        std::string why;  // Untouchable: what the log says after the name ("is a folder")
    };
    // Takes the place named `name` (a path, for a file) for this run of the store: what it
    // stands for, and the claim that this copy of the game is its one writer.
    virtual Opened open(const std::string& name) = 0;

    struct Read {
        enum class Kind {
            Nothing,   // nothing stored yet (a first start)
            Bytes,     // `bytes` is what is stored
            TooLarge,  // more than the store was willing to read: not read
            Failed,    // could not be read; `why` says why ("could not be read (EIO)")
        };
        Kind kind = Kind::Nothing;
        std::string bytes;
        std::string why;
    };
    // What is stored, when it is at most `maxBytes` long.
    virtual Read read(long maxBytes) = 0;

    // Moves what is stored out of the way, kept under a name that says it was unreadable.
    // Returns that name, or empty when it stays where it is.
    virtual std::string setAside() = 0;

    // Keeps `original`, the bytes read at open, under such a name beside what is stored,
    // before the first replace() (the store dropped parts of it). Returns the name, or empty
    // with `error` saying why.
    virtual std::string keepCopy(const std::string& original, std::string* error) = 0;

    // Replaces what is stored by `bytes`, whole and atomically: whatever happens (a crash, a
    // power cut) leaves the old bytes or the new ones, never a mix. Returns once they are
    // kept, or handed to a store that commits them whole by itself (a browser's database,
    // which cannot be waited for); empty on success, else the failed step and why.
    virtual std::string replace(const std::string& bytes) = 0;

    // Lets go of what open() took. Nothing more is written until the next open().
    virtual void close() = 0;
};

}  // namespace s2d
