// Mutated PDFs: the reader ends every read with a code, never with a crash, a hang or a huge
// allocation (the sanitizers watch the first; the largest single allocation, or without the
// sanitizers the peak memory, the last).
#include "postscript/pdf_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "postscript/dsc_scanner.h"
#include "tests/postscript/pdf_fixture.h"
#include "tests/postscript/ps_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// Selects the limit on the largest single allocation; builds without it compare the growth of peak
// memory instead.
#define PDF_FUZZ_WATCH_ALLOCATIONS 1
// The sanitizer runtime's allocation hooks (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

#ifdef PDF_FUZZ_WATCH_ALLOCATIONS
// Keeps the allocations of building and checking the seeds out of the figure.
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

// Runs inside the allocator, so it must not allocate itself, which would call the hook again. When
// another thread changes g_largest first, compare_exchange_weak reloads largest and the loop ends
// as soon as size is no longer greater.
void OnMalloc(const volatile void*, size_t size) {
    if (!g_watching.load(std::memory_order_relaxed)) return;
    size_t largest = g_largest.load(std::memory_order_relaxed);
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
    }
}

// Frees do not change the largest allocation, but the hooks are installed as a pair.
void OnFree(const volatile void*) {}
#endif

// Two valid files that together cover both kinds of cross-reference section, an update in each,
// embedded and composite fonts, document information and encryption. Mutations of a valid file get
// deeper into the reader than random bytes would.
std::vector<std::string> Seeds() {
    const char* page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> >>";
    PdfWriter classic;
    classic.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    classic.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    classic.Object(3, page);
    classic.Object(4, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial /FontDescriptor 6 0 R >>");
    classic.Object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /Gothic /DescendantFonts [7 0 R] >>");
    classic.Object(6, "<< /Type /FontDescriptor /FontFile2 8 0 R >>");
    classic.Object(7, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Gothic /FontDescriptor 6 0 R >>");
    classic.Object(8, "<< /Length 4 >>\nstream\nabcd\nendstream");
    classic.Object(9, "<< /Title (A \\(b\\) c) /Author <4A61 6E65> /CreationDate (D:20240102030405Z) >>");
    classic.ClassicSection("/Root 1 0 R /Info 9 0 R");
    // The same page again gives the file a second section, so that mutations can also hit /Prev.
    classic.Object(3, page);
    classic.ClassicSection("/Root 1 0 R /Info 9 0 R");

    PdfWriter streams("%PDF-1.7\n");
    streams.Compressed(1, "<< /Type /Catalog /Pages 2 0 R >>");
    streams.Compressed(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 200] >>");
    streams.Compressed(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    streams.Compressed(5, "<< /Type /Font /Subtype /Type3 >>");
    streams.Object(3, page);
    streams.StreamSection(10, 11, "/Root 1 0 R");
    streams.Compressed(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] >>");
    streams.StreamSection(12, 13, "/Root 1 0 R /Encrypt << /V 1 >>");
    return {classic.bytes(), streams.bytes()};
}

std::string Mutate(std::string bytes, std::mt19937& random) {
    static const char* const tokens[] = {"99999999999", "-1", "0", "8388608", "R", "obj", "<<", ">>", "[", "]", "(", ")", "<", "%", "#", "/", "\\", "stream\n", "endobj", " "};
    const int steps = 1 + int(random() % 4);
    // An erase or a cut at position 0 can empty the string, and the modulo below would then divide
    // by zero.
    for (int s = 0; s < steps && !bytes.empty(); ++s) {
        const size_t at = random() % bytes.size();
        switch (random() % 6) {
        case 0: bytes[at] = char(random()); break;
        case 1: bytes.erase(at, 1 + random() % 16); break;
        case 2: bytes.insert(at, tokens[random() % (sizeof tokens / sizeof *tokens)]); break;
        // substr makes a copy first, so inserting the string into itself is sound.
        case 3: bytes.insert(at, bytes.substr(random() % bytes.size(), 1 + random() % 64)); break;
        case 4:
            // Swapping a digit for a digit keeps the length, so the other offsets stay valid and
            // the damage is confined to one number. Elsewhere the flipped bit changes the case of
            // a letter.
            if (bytes[at] >= '0' && bytes[at] <= '9') bytes[at] = char('0' + random() % 10);
            else bytes[at] ^= 0x20;
            break;
        default: bytes.resize(at); break;
        }
    }
    return bytes;
}

// The high-water mark of the whole process, in kilobytes on Linux. It does not fall when memory is
// freed, so a difference of two readings shows a new peak.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PdfFuzz, MutatedFilesEndWithACode) {
    const std::vector<std::string> seeds = Seeds();
    // The untouched seeds must read cleanly first, or the failures counted below would say nothing
    // about the mutations.
    for (const std::string& seed : seeds) {
        CPdfMemorySource source(seed);
        CDscInfo info;
        ASSERT_NO_THROW(CPdfReader().Read(source, info));
    }
    // A fixed seed lets the same build repeat a failing round.
    std::mt19937 random(20240321);
    [[maybe_unused]] const long peakBefore = PeakKilobytes();
#ifdef PDF_FUZZ_WATCH_ALLOCATIONS
    // Static, so repeating the test in one process does not install the hooks twice.
    static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    ASSERT_NE(installed, 0);
    g_watching = true;
#endif
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        // Even rounds take the classic seed, odd rounds the one with streams.
        const std::string bytes = Mutate(seeds[size_t(round) % seeds.size()], random);
        CPdfMemorySource source(bytes);
        CDscInfo info;
        try {
            CPdfReader().Read(source, info);
        } catch (PsParseError code) {
            ++failures;
            // An exception of another type is not caught here and fails the test as well.
            ASSERT_TRUE(code == kPsParseFileError || (code >= kPsParsePdfVersion && code <= kPsParsePdfFontDescriptor)) << code;
        }
    }
    EXPECT_GT(failures, 2000);  // the mutations reach the error paths
#ifdef PDF_FUZZ_WATCH_ALLOCATIONS
    g_watching = false;
    // 16 << 20 is 16,777,216 bytes, far above the size of either seed, so a length taken unchecked
    // from a damaged number shows up.
    EXPECT_LT(g_largest.load(), size_t(16) << 20);
#else
    EXPECT_LT(PeakKilobytes() - peakBefore, 256 * 1024);
#endif

    // The file source under the scanner, with the same mutations.
    TempDir dir;
    // The generator runs on from the loop above, so these are fresh mutations. There are fewer of
    // them because each goes through a file on disk.
    for (int round = 0; round < 200; ++round) {
        const std::string bytes = Mutate(seeds[size_t(round) % seeds.size()], random);
        CDscInfo info;
        const int code = CDscScanner(0, 2048).Scan(WriteFixture(dir, "fuzz.pdf", bytes).c_str(), info);
        // Through the scanner a failure arrives as a return value, and kPsParseNoDscHeader is
        // accepted besides the codes of the reader.
        EXPECT_TRUE(code == 0 || code == kPsParseFileError || code == kPsParseNoDscHeader || (code >= 401 && code <= 418)) << code;
    }
}

}  // namespace
