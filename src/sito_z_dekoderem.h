// The sieve with a chosen way of turning flags into numbers, so that every
// way the processor offers can be checked against the plain one.
#pragma once

#include "dekodowanie_bitow.h"

#include <vector>

// What Sito_Eratostenesa(n) returns, with `dekoder` doing the collecting.
std::vector<int> sito_z_dekoderem(int n, Dekoder dekoder);
