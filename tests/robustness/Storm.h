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
};

struct Result {
    bool ok = true;
    uint32_t seed = 0;
    unsigned messages = 0;   // input messages delivered
    unsigned reports = 0;    // reports the host received
    unsigned recreated = 0;  // controls the host removed and made again
    std::string failure;     // the first broken rule, with the message index
};

Result Run(const Options& options);

} // namespace VeskStorm
