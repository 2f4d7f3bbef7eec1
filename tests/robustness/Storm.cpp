#include "Storm.h"

namespace VeskStorm {

Result Run(const Options& options)
{
    Result result;
    result.seed = options.seed;
    return result;
}

} // namespace VeskStorm
