// An upper bound on pi(n) from two proven inequalities, to size the list
// of primes once.

#include "oszacowanie_pi.h"

#include <cmath>

std::size_t gorne_oszacowanie_pi(int n)
{
    if (n <= 1) {
        return 0;
    }
    const double x = n;
    const double ln = std::log(x);
    // Dusart (2010): pi(x) <= x / ln x * (1 + 1 / ln x + 2.51 / ln^2 x) for
    // x >= 355991. Below that, Rosser and Schoenfeld (1962): pi(x) < 1.25506
    // x / ln x for x > 1. The 1 added covers any rounding of the logarithm,
    // whose relative error is far below either bound's slack.
    const double oszacowanie = x >= 355991.0 ? x / ln * (1.0 + 1.0 / ln + 2.51 / (ln * ln)) : 1.25506 * x / ln;
    return static_cast<std::size_t>(oszacowanie) + 1;
}
