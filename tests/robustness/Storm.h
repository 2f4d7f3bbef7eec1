#pragma once

// A seeded storm of random input against a dialog holding every control
// family of the library. Shared by the robustness tests (bounded count) and
// the benchmark program's soak mode (bounded time). Needs only the library
// and the system: no test framework.
#include <cstdint>
#include <functional>
#include <string>

namespace VeskStorm {

struct Options {
    uint32_t seed = 1;
    unsigned messages = 50000;  // stop after this many input messages...
    unsigned seconds = 0;       // ...or, when not 0, after this many seconds
    // Progress and failures, one line each (may be empty).
    std::function<void(const std::string&)> log;
    // The watchdog ends the process (exit code 4) when the window's thread
    // makes no progress for this long, after printing the seed and the
    // message index to stderr. 0 turns it off.
    unsigned watchdogSeconds = 20;
    // A progress line every this many messages (0: none).
    unsigned logEvery = 10000;
};

struct Result {
    bool ok = true;
    uint32_t seed = 0;
    unsigned messages = 0;   // input messages delivered
    unsigned reports = 0;    // reports the host received
    unsigned recreated = 0;  // controls the host removed and made again
    std::string failure;     // the first broken rule, with the message index
    // A hash of the counted input messages the seed produced, in order: equal
    // seeds give equal hashes (the sequence does not depend on what the
    // controls did with it).
    uint32_t sequence = 0;
    unsigned posted = 0;         // of the messages, those posted rather than sent
    unsigned clicks = 0;         // reports with code 2
    unsigned scrolls = 0;        // reports with code 8
    unsigned repeats = 0;        // reports with code 32
    unsigned edits = 0;          // reports with code 30 (an edit started)
    unsigned typed = 0;          // reports with code 26 (text typed into an edit)
    unsigned spins = 0;          // reports with code 28
    unsigned expiries = 0;       // timer buttons' countdowns that ended in their click
    unsigned deletedSenders = 0; // senders the host deleted inside their own report
    unsigned captionDrags = 0;   // presses that would have moved the window
    unsigned deletedDialogs = 0;   // dialogs the host closed and deleted from inside a report
    unsigned replaced = 0;         // of those, the ones the storm went on after with a new dialog
    unsigned closedFromReport = 0; // 1 when the last phase's report closed the window and deleted the dialog
    unsigned choices = 0;        // rows chosen in a combo's drop-down or the host's menu
    unsigned menus = 0;          // host menus opened from a colour combo's report
    unsigned tabs = 0;           // tab selections reported
    unsigned transient = 0;        // acts on the balloon, loading and tips windows that reached one
};

Result Run(const Options& options);

} // namespace VeskStorm
