// The ways of formatting, one file each: the plain one (formater_zwykly.cpp)
// and AVX-512 VBMI (formater_avx512_vbmi.cpp). Each does what the Formater
// type promises; formatowanie.cpp chooses between them.
#pragma once

#include "formatowanie.h"
#include "zestawy_instrukcji.h"

char* formatuj_zwykle(char* cel, const int*& od, const int* do_, Zakres& zakres);

#ifdef SITO_AVX
// Needs what CechyProcesora::avx512_vbmi2 stands for (BW and VBMI among it)
// and AVX-512F.
char* formatuj_avx512_vbmi(char* cel, const int*& od, const int* do_, Zakres& zakres);
#endif
