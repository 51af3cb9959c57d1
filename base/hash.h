// FNV-1a, the one hash of the program: cheap and stable from run to run, for
// checksums in dumps, the page format's version, field-name lookup and lock
// positions. Not for anything an adversary chooses to collide.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvek {

inline constexpr std::uint32_t kFnv1a32Basis = 2166136261u;
inline constexpr std::uint64_t kFnv1a64Basis = 14695981039346656037ULL;

// One byte more of a running hash.
constexpr std::uint32_t fnv1a_32_step(std::uint32_t hash, unsigned char byte) {
    return (hash ^ byte) * 16777619u;
}
constexpr std::uint64_t fnv1a_64_step(std::uint64_t hash, unsigned char byte) {
    return (hash ^ byte) * 1099511628211ULL;
}

// The bytes of `text` added to a running hash (the basis to start one).
constexpr std::uint32_t fnv1a_32(std::string_view text, std::uint32_t hash = kFnv1a32Basis) {
    for (const char c : text) hash = fnv1a_32_step(hash, static_cast<unsigned char>(c));
    return hash;
}
constexpr std::uint64_t fnv1a_64(std::string_view text, std::uint64_t hash = kFnv1a64Basis) {
    for (const char c : text) hash = fnv1a_64_step(hash, static_cast<unsigned char>(c));
    return hash;
}

}  // namespace tarvek
