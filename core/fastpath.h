// fastpath.h -- the one switch of the hand-vectorised code. Every fast path
// has a plain twin that is its reference and gives the same results. Building
// with PLOVDEMO_PLAIN defined (the CMake option of that name) leaves every
// fast path out, so the plain build runs the twins alone; CI compares the
// frames and sound of a recorded run between the two builds.
#pragma once

// Paths in portable code: GCC and Clang vector extensions, whole-pixel
// arithmetic, blocks laid out for the compiler's vectoriser.
#if defined(PLOVDEMO_PLAIN)
#define FASTPATH_ON 0
#else
#define FASTPATH_ON 1
#endif

// Paths written with SSE2 intrinsics: every x86-64 processor has them.
#if FASTPATH_ON && defined(__SSE2__)
#define FASTPATH_SSE2 1
#else
#define FASTPATH_SSE2 0
#endif

// Paths for later x86 extensions, built with a target attribute and taken
// after a run-time check that the processor has the extension.
#if FASTPATH_ON && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define FASTPATH_X86 1
#else
#define FASTPATH_X86 0
#endif

// Paths written with WebAssembly SIMD intrinsics, in a build for it
// (-msimd128, as the web page is built).
#if FASTPATH_ON && defined(__wasm_simd128__)
#define FASTPATH_WASM 1
#else
#define FASTPATH_WASM 0
#endif

// A sanitizer's runtime must start before any instrumented code runs, and the
// resolver that picks a multi-versioned function's version runs at load time,
// before it: sanitizer builds keep one plain version.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FASTPATH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define FASTPATH_SANITIZED 1
#endif
#endif

// Marks a kernel that is also built for AVX2, the version picked at load
// time; nothing in plain and sanitizer builds, or off x86-64 ELF targets.
#if FASTPATH_ON && !defined(FASTPATH_SANITIZED) && defined(__x86_64__) && defined(__ELF__)
#define FASTPATH_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FASTPATH_CLONES
#endif

// The run-time checks of the FASTPATH_X86 paths: whether this processor has
// the extension a kernel was built for, asked once.
#if FASTPATH_X86
inline bool FASTPATH_hasSsse3() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}

inline bool FASTPATH_hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif
