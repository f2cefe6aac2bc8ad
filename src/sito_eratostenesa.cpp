// The Sieve of Eratosthenes a segment of the flags at a time: the
// patterns, the small and the large sieving primes clear each segment in
// turn, and its primes are collected into the list, sized once beforehand.
// How it works, and what it costs, is told in doc/sieve.md.

#include "sito_eratostenesa.h"

#include "sito_eratostenesa_wewnetrzne.h"

#include "cechy_procesora.h"
#include "dekodowanie_bitow.h"
#include "duze_pierwsze.h"
#include "male_pierwsze.h"
#include "oszacowanie_pi.h"
#include "platforma.h"
#include "slowo.h"
#include "strony_listy.h"
#include "wzorce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A bound short of one pattern period then fits in one segment, the only
// one that builds patterns of its own; the larger bounds share one.
static_assert(slowa_segmentu >= slowa_wzorca);

// The primes from 67 up to r (r <= 46340), in increasing order: those
// below are cleared by the patterns.
std::vector<std::uint32_t> wysiewane_pierwsze(unsigned r)
{
    std::vector<char> zlozona(std::size_t{r} + 1, 0);
    std::vector<std::uint32_t> pierwsze;
    for (unsigned i = 2; i <= r; ++i) {
        if (zlozona[i] != 0) {
            continue;
        }
        if (i > pierwsze_tablic.back()) {
            pierwsze.push_back(i);
        }
        for (unsigned j = i * i; j <= r; j += i) {
            zlozona[j] = 1;
        }
    }
    return pierwsze;
}

// Room for the numbers of `slowa` words decoded at once (at most
// slowa_zbierania), and the decoder's overrun.
constexpr std::size_t miejsca_zbierania(std::uint64_t slowa)
{
    return std::min<std::uint64_t>(slowa, slowa_zbierania) * bity_slowa + zapas_dekodera;
}

// Appends to `wynik` the numbers whose flags are set in the segment,
// decoded a stretch at a time at `bufor` (miejsca_zbierania(ile) entries).
void zbierz(const Slowo* a, std::size_t ile, std::uint64_t pierwsze_slowo, std::vector<int>& wynik, Dekoder dekoder,
            int* bufor)
{
    for (std::size_t o = 0; o < ile; o += slowa_zbierania) {
        const std::size_t kawalek = std::min(slowa_zbierania, ile - o);
        const auto baza = static_cast<std::uint32_t>((pierwsze_slowo + o) * bity_slowa);
        int* const koniec = dekoder(a + o, kawalek, baza, bufor);
        wynik.insert(wynik.end(), bufor, koniec);
    }
}

// What the threads share: the pieces of the flags still to be handed out,
// whose turn it is to put its primes into the list, and the list. A piece
// is `slowa_kawalka` words, the last one shorter.
struct Wspolne {
    std::uint64_t liczba_flag;
    std::uint64_t liczba_slow;
    std::size_t slowa_kawalka;
    std::uint64_t kawalki;
    Dekoder dekoder;
    std::vector<int>& wynik;
    std::byte* lista;
    std::vector<int> bufor;
    std::size_t zajete_bajty = 0;
    std::atomic<std::uint64_t> nastepny{0};
    // Only the thread whose piece this is touches the list, the buffer and
    // zajete_bajty, and moves it on when done.
    std::atomic<std::uint64_t> kolej{0};
};

// What one thread keeps: its flags for a piece and the places of its
// sieving primes, which go on from one piece to the next where the pieces
// follow one another and are set anew where they do not.
class Sitarz {
public:
    Sitarz(Wspolne& w, const std::vector<std::uint32_t>& male, const std::vector<std::uint32_t>& duze)
        : w_(w), male_(male), duze_(duze), a_(new Slowo[w.slowa_kawalka])
    {
        // Not cleared: the pattern pass writes every word before it is
        // read. Its pages in one call rather than a fault each.
        platforma::zajmij_pamiec(a_.get(), w.slowa_kawalka * sizeof(Slowo));
    }

    // Does pracuj() on a thread of its own, where `uruchom` can start one.
    bool uruchom(UruchomWatek uruchom)
    {
        return uruchom(
            watek_, [](void* sitarz) { static_cast<Sitarz*>(sitarz)->pracuj(); }, this);
    }

    // Sieves and collects pieces until none are left.
    void pracuj()
    {
        Wspolne& w = w_;
        for (;;) {
            const std::uint64_t kawalek = w.nastepny.fetch_add(1, std::memory_order_relaxed);
            if (kawalek >= w.kawalki) {
                return;
            }
            const std::uint64_t od = kawalek * w.slowa_kawalka;
            const std::size_t ile = std::min<std::uint64_t>(w.slowa_kawalka, w.liczba_slow - od);
            wysiej(od, ile);
            if (od + ile == w.liczba_slow && w.liczba_flag % bity_slowa != 0) {
                // Flags past n in the last word do not stand for anything.
                a_[ile - 1] &= (Slowo{1} << (w.liczba_flag % bity_slowa)) - 1;
            }
            // The pieces before this one are in the list, or being put
            // there, by threads that never wait for this one.
            while (w.kolej.load(std::memory_order_acquire) != kawalek) {
                platforma::ustap();
            }
            dopisz(od, ile);
            w.kolej.store(kawalek + 1, std::memory_order_release);
        }
    }

private:
    // Sieves words [od, od + ile) of the flags into a_, a segment at a time.
    void wysiej(std::uint64_t od, std::size_t ile)
    {
        if (od * bity_slowa != dalej_) {
            male_.przejdz_do(od * bity_slowa);
            duze_.przejdz_do(od * bity_slowa);
        }
        for (std::size_t s = 0; s < ile; s += slowa_segmentu) {
            const std::size_t ile_s = std::min(slowa_segmentu, ile - s);
            const std::uint64_t od_s = od + s;
            Slowo* const segment = a_.get() + s;
            wpisz_wzorce(segment, od_s, ile_s);
            for (std::size_t b = 0; b < ile_s; b += slowa_bloku) {
                const std::size_t koniec_bloku = std::min(ile_s, b + slowa_bloku);
                male_.wysiej(segment + b, (od_s + b) * bity_slowa, (od_s + koniec_bloku) * bity_slowa);
            }
            duze_.wysiej(segment, od_s * bity_slowa, (od_s + ile_s) * bity_slowa);
        }
        dalej_ = (od + ile) * bity_slowa;
    }

    // Appends the primes of a_ to the list, a segment at a time, the list's
    // pages asked for ahead of each (strony_listy.h).
    void dopisz(std::uint64_t od, std::size_t ile)
    {
        Wspolne& w = w_;
        for (std::size_t s = 0; s < ile; s += slowa_segmentu) {
            if (const Strony krok = strony_naprzod(w.zajete_bajty, w.wynik.size(), w.wynik.capacity());
                krok.bajty != 0) {
                platforma::zajmij_pamiec(w.lista + krok.od, krok.bajty);
            }
            zbierz(a_.get() + s, std::min(slowa_segmentu, ile - s), od + s, w.wynik, w.dekoder, w.bufor.data());
        }
    }

    Wspolne& w_;
    MalePierwsze male_;
    DuzePierwsze duze_;
    std::unique_ptr<Slowo[]> a_; // NOLINT(cppcoreguidelines-avoid-c-arrays): a std::vector would clear it
    // The number the sieving primes' places stand at.
    std::uint64_t dalej_ = 0;
    // Last, so that it is waited for before the rest goes.
    platforma::Watek watek_;
};

// Lets memory that cannot be had throw std::bad_alloc while it lives, rather
// than call the program's handler, which ends it: what threads beyond the
// calling one need is optional. Only while no other thread runs.
class BezObslugiBraku {
public:
    BezObslugiBraku() : dawna_(std::set_new_handler(nullptr)) {}
    BezObslugiBraku(const BezObslugiBraku&) = delete;
    BezObslugiBraku& operator=(const BezObslugiBraku&) = delete;
    BezObslugiBraku(BezObslugiBraku&&) = delete;
    BezObslugiBraku& operator=(BezObslugiBraku&&) = delete;
    ~BezObslugiBraku() { std::set_new_handler(dawna_); }

private:
    std::new_handler dawna_;
};

} // namespace

bool uruchom_watek(platforma::Watek& watek, platforma::Watek::Praca praca, void* dane)
{
    return watek.uruchom(praca, dane);
}

std::vector<int> sito_z_dekoderem(int n, Dekoder dekoder, const Podzial& podzial)
{
    if (n <= 1) {
        return {};
    }

    // One flag per number 0..n; n + 1 and the flag indices may exceed the
    // int range, so they are kept in wider types.
    const std::uint64_t liczba_flag = static_cast<std::uint64_t>(n) + 1;
    const std::uint64_t liczba_slow = (liczba_flag + bity_slowa - 1) / bity_slowa;

    // Every composite up to n has a prime factor not above the square root.
    const auto r = static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
    const std::vector<std::uint32_t> pierwsze = wysiewane_pierwsze(r);
    const auto pierwsza_duza = std::lower_bound(pierwsze.begin(), pierwsze.end(), granica_malych);
    const std::vector<std::uint32_t> male(pierwsze.begin(), pierwsza_duza);
    const std::vector<std::uint32_t> duze(pierwsza_duza, pierwsze.end());

    // A thread only for every podzial.najmniej segments (starting one costs
    // about what sieving a few does), each taking pieces of up to
    // podzial.segmenty segments, smaller where that would leave a thread
    // fewer than four: a small bound's few would be shared unevenly. One
    // thread goes a segment at a time, its primes collected while the
    // segment is still in the second-level cache.
    const std::uint64_t segmenty = (liczba_slow + slowa_segmentu - 1) / slowa_segmentu;
    const auto watki = static_cast<unsigned>(std::clamp<std::uint64_t>(
        segmenty / std::max<std::size_t>(podzial.najmniej, 1), 1, std::max(podzial.watki, 1U)));
    const std::size_t slowa_wielu = std::clamp<std::uint64_t>(segmenty / (std::uint64_t{4} * watki), 1,
                                                              std::max<std::size_t>(podzial.segmenty, 1)) *
                                    slowa_segmentu;
    const auto kawalki_po = [&](std::size_t slowa) { return std::pair{slowa, (liczba_slow + slowa - 1) / slowa}; };

    // Sized once from a bound on the count, so the list never reallocates;
    // in huge pages where the system offers them, and those asked for a
    // few MiB ahead of the primes (strony_listy.h).
    std::vector<int> wynik;
    wynik.reserve(gorne_oszacowanie_pi(n));
    auto* const lista = static_cast<std::byte*>(static_cast<void*>(wynik.data()));
    platforma::chce_duzych_stron(lista, wynik.capacity() * sizeof(int));

    // Everything is taken before the first segment, on the heap: the
    // program runs in a small stack, and a shortage of memory shows before
    // any of the listing is written. What several threads need is taken
    // only where it can be had, while a shortage still means fewer threads:
    // first what they share (the patterns, built before they start, so
    // that the other threads take no memory: a thread's first allocation
    // may make the C library set up an arena for it, and a shortage there
    // would end the program), then each one's state, the calling one's
    // larger flags included, and its stack as it starts. With less than
    // two threads' worth, one thread goes as it would alone, and those it
    // cannot be had for beyond two are not started. What the threads take
    // is given back once they have ended, but for where the heap's top
    // stands (doc/sieve.md): a limit that lets more of them start leaves
    // about as much for what comes after.
    const auto [slowa_kawalka, kawalki] = kawalki_po(std::min<std::uint64_t>(slowa_wielu, liczba_slow));
    Wspolne w{.liczba_flag = liczba_flag,
              .liczba_slow = liczba_slow,
              .slowa_kawalka = slowa_kawalka,
              .kawalki = kawalki,
              .dekoder = dekoder,
              .wynik = wynik,
              .lista = lista,
              .bufor = std::vector<int>(miejsca_zbierania(liczba_slow))};
    std::vector<std::unique_ptr<Sitarz>> sitarze;
    sitarze.reserve(watki);
    if (watki > 1) {
        const BezObslugiBraku bez_obslugi;
        try {
            zbuduj_wzorce();
            while (sitarze.size() < watki) {
                sitarze.push_back(std::make_unique<Sitarz>(w, male, duze));
            }
        } catch (const std::bad_alloc&) {
            // Fewer threads, then.
        }
        if (sitarze.size() < 2) {
            sitarze.clear();
        }
    }
    if (sitarze.empty()) {
        std::tie(w.slowa_kawalka, w.kawalki) = kawalki_po(std::min<std::uint64_t>(slowa_segmentu, liczba_slow));
        sitarze.push_back(std::make_unique<Sitarz>(w, male, duze));
    }
    for (std::size_t t = 1; t < sitarze.size(); ++t) {
        if (!sitarze[t]->uruchom(podzial.uruchom)) {
            // Its memory goes back at once, for the listing.
            sitarze[t].reset();
        }
    }
    sitarze.front()->pracuj();
    // Every thread has ended, each Sitarz waiting for its own, before the
    // list is returned.
    sitarze.clear();
    return wynik;
}

std::vector<int> Sito_Eratostenesa(int n)
{
    return sito_z_dekoderem(n, najszybszy_dekoder(cechy_procesora()), {.watki = platforma::liczba_procesorow()});
}
